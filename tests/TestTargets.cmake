# Where the tests find the tree, the build and the files beside the checkout;
# also for the test libraries outside chengxiu_add_tests.
set(CHENGXIU_TEST_DEFINITIONS
  CHENGXIU_SHARED_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata"
  CHENGXIU_SHARED_JACKCESS="${PROJECT_SOURCE_DIR}/../shared/jackcess"
  CHENGXIU_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  CHENGXIU_BINARY_DIR="${PROJECT_BINARY_DIR}")

# chengxiu_add_tests(TESTS tst_*.cpp... [SUPPORT files...] LIBS libraries...
#                    [DEPENDS targets...])
# One test executable per TESTS source of the calling folder, linked with
# LIBS and Qt Test. The SUPPORT files (the folder's fixtures) are built once,
# as a small library all its tests share. DEPENDS names programs the tests
# run, built before them. On Qt 5.15 every test source starts with
# tests/qtest_compat.h (Qt 6's Qt Test macros).
function(chengxiu_add_tests)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "TESTS;SUPPORT;LIBS;DEPENDS")
  if(arg_UNPARSED_ARGUMENTS OR NOT arg_TESTS)
    message(FATAL_ERROR "chengxiu_add_tests: TESTS, then SUPPORT and LIBS: ${ARGN}")
  endif()
  set(test_sources ${arg_TESTS})
  set(helper_sources ${arg_SUPPORT})
  set(definitions ${CHENGXIU_TEST_DEFINITIONS})
  set(libraries ${arg_LIBS} Qt::Test)
  set(compat)
  if(CHENGXIU_QT_MAJOR STREQUAL "5")
    set(compat "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/qtest_compat.h")
  endif()
  if(helper_sources)
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(support tests_${area}_support)
    add_library(${support} STATIC ${helper_sources})
    target_link_libraries(${support} PUBLIC ${arg_LIBS} Qt::Test)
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
    if(arg_DEPENDS)
      add_dependencies(${name} ${arg_DEPENDS})
    endif()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  endforeach()
endfunction()
