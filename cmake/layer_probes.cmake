# The layering holds: a source of `layer` that includes `header` from a layer it may
# not use does not compile. Each probe is built by its test, never by the build.
function(rectifier_layer_probe layer header)
  string(REGEX REPLACE "/.*" "" other ${header})
  set(probe ${layer}_${other}_layer_probe)
  add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/testing/layer_probe.cpp)
  target_link_libraries(${probe} PRIVATE rectifier_${layer})
  target_compile_definitions(${probe} PRIVATE LAYER_PROBE_HEADER="${header}")
  set(test Layers.${layer}_cannot_include_${other})
  add_test(NAME ${test} COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target ${probe})
  string(REPLACE "." "\\." pattern ${header})
  # One build at a time in the tree.
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK build_tree
    PASS_REGULAR_EXPRESSION "${pattern}'?:? (No such file|file not found)")
endfunction()

rectifier_layer_probe(arith console/key.hpp)
rectifier_layer_probe(console design/layout.hpp)
rectifier_layer_probe(design platform/terminal.hpp)
rectifier_layer_probe(platform design/layout.hpp)
rectifier_layer_probe(design plot/svg_plot.hpp)
rectifier_layer_probe(design simulation/netlist.hpp)
rectifier_layer_probe(design fast/solver_tree.hpp)
rectifier_layer_probe(plot cli/sweep.hpp)
rectifier_layer_probe(simulation cli/sweep.hpp)
