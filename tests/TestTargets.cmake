# chengxiu_add_tests(LIBS...): one test executable per tst_*.cpp in the
# calling folder, linked with the given libraries and Qt Test. The folder's
# support_*.cpp files are built once, as a small library all its tests share.
# On Qt 5.15 every test source starts with tests/qtest_compat.h (Qt 6's
# Qt Test macros).
function(chengxiu_add_tests)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  file(GLOB helper_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
  set(definitions
    CHENGXIU_SHARED_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata"
    CHENGXIU_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CHENGXIU_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(libraries ${ARGN} Qt::Test)
  set(compat)
  if(CHENGXIU_QT_MAJOR STREQUAL "5")
    set(compat "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/qtest_compat.h")
  endif()
  if(helper_sources)
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(support tests_${area}_support)
    add_library(${support} STATIC ${helper_sources})
    target_link_libraries(${support} PUBLIC ${ARGN} Qt::Test)
    target_compile_definitions(${support} PUBLIC ${definitions})
    target_compile_options(${support} PRIVATE ${compat})
    target_include_directories(${support} PUBLIC ${PROJECT_SOURCE_DIR})
    set(libraries ${support})
  endif()
  foreach(src ${test_sources})
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${libraries})
    target_compile_definitions(${name} PRIVATE ${definitions})
    target_compile_options(${name} PRIVATE ${compat})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  endforeach()
endfunction()
