# One static library per layer, sources listed by each layer's CMakeLists.
function(rectifier_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_library(rectifier_${name} STATIC ${arg_SOURCES})
  target_include_directories(rectifier_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(rectifier_${name} PUBLIC ${arg_DEPENDS})
endfunction()

# A GoogleTest executable for one layer; each test case is registered with CTest.
function(rectifier_tests name)
  if(NOT RECTIFIER_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_executable(${name}_tests ${arg_SOURCES})
  target_link_libraries(${name}_tests PRIVATE ${arg_DEPENDS} rectifier_test_support GTest::gmock GTest::gtest_main)
  # The programs the tests start on pseudo-terminals draw on them as on an xterm
  # wherever CTest runs (CI has no TERM; without one nothing is drawn).
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "TERM=xterm")
endfunction()
