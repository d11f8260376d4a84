# chengxiu_add_windows_resources(TARGET DESCRIPTION): on Windows, gives the
# program's .exe the icon and its version information (product 澄岫, the
# version of project(), the description given, the copyright line).
set(CHENGXIU_COPYRIGHT "版权所有 © 2026 澄岫开发组" CACHE STRING "Copyright line of the .exe files")

function(chengxiu_add_windows_resources target description)
  if(NOT WIN32)
    return()
  endif()
  set(CHENGXIU_RC_NAME ${target})
  set(CHENGXIU_RC_FILE ${target}.exe)
  set(CHENGXIU_RC_DESCRIPTION "${description}")
  set(CHENGXIU_RC_COPYRIGHT "${CHENGXIU_COPYRIGHT}")
  set(CHENGXIU_RC_ICON "${PROJECT_SOURCE_DIR}/icon/chengxiu.ico")
  set(CHENGXIU_RC_PATCH 0)
  if(PROJECT_VERSION_PATCH)
    set(CHENGXIU_RC_PATCH ${PROJECT_VERSION_PATCH})
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/icon/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${CHENGXIU_RC_ICON})
endfunction()
