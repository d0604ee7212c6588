# A folder's headers, included as "<folder>/<file>", are found through a directory
# of the build tree that holds that folder alone. A target sees its own folder and
# those of the libraries it links, and no other: an include across the layering
# (design/ reaching into platform/, say) fails to compile.
function(rectifier_include_root target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# The warnings every target of the project is held to beyond the directory's: a
# shadowed name or a function defined without a declaration in a header (one that
# should have been static or in an anonymous namespace) is an error with -Werror.
function(rectifier_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wshadow -Wmissing-declarations)
endfunction()

# One static library per layer, sources listed by each layer's CMakeLists; DEPENDS
# names the layers it may use. The Python module's shared object links the very
# libraries the program does: position-independent, as hardening.cmake makes every
# Linux target anyway.
function(rectifier_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_library(rectifier_${name} STATIC ${arg_SOURCES})
  if(RECTIFIER_PYTHON_MODULE)
    set_target_properties(rectifier_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  rectifier_include_root(rectifier_${name} ${name})
  rectifier_strict_warnings(rectifier_${name})
  target_link_libraries(rectifier_${name} PUBLIC ${arg_DEPENDS})
endfunction()

# A private setting of a layer's library.
function(rectifier_module_include_directories name)
  target_include_directories(rectifier_${name} PRIVATE ${ARGN})
endfunction()

# A GoogleTest executable for one layer; each test case is registered with CTest.
function(rectifier_tests name)
  if(NOT RECTIFIER_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_executable(${name}_tests ${arg_SOURCES})
  rectifier_strict_warnings(${name}_tests)
  target_link_libraries(${name}_tests PRIVATE ${arg_DEPENDS} rectifier_test_support GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name}_tests REUSE_FROM rectifier_test_headers)
  # The programs the tests start on pseudo-terminals draw on them as on an xterm
  # wherever CTest runs (CI has no TERM; without one nothing is drawn). The files
  # the tests make go to the build tree's own directory, so that runs in other trees
  # at the same time cannot overwrite them. Each test is labelled with its layer
  # (`ctest -L app` runs one program's tests).
  set(test_files ${PROJECT_BINARY_DIR}/test-files)
  file(MAKE_DIRECTORY ${test_files})
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${name}
                                  ENVIRONMENT TERM=xterm
                                  ENVIRONMENT_MODIFICATION TEST_TMPDIR=set:${test_files}/)
endfunction()
