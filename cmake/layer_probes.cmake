# The layering holds: a source of `layer` that includes `header` from a layer it may
# not use does not compile. Beside each probe stands its control, the same source
# built with the header's own layer linked as well: it must compile, or the probe
# proves nothing (a header that does not exist is not found either). Both are built by
# the test, never by the build.
function(rectifier_layer_probe layer header)
  string(REGEX REPLACE "/.*" "" other ${header})
  set(probe ${layer}_${other}_layer_probe)
  foreach(target ${probe} ${probe}_control)
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/testing/layer_probe.cpp)
    target_link_libraries(${target} PRIVATE rectifier_${layer})
    target_compile_definitions(${target} PRIVATE LAYER_PROBE_HEADER="${header}")
  endforeach()
  target_link_libraries(${probe}_control PRIVATE rectifier_${other})
  set(test Layers.${layer}_cannot_include_${other})
  add_test(NAME ${test}
           COMMAND ${CMAKE_COMMAND} -DTREE=${PROJECT_BINARY_DIR} -DPROBE=${probe} -DHEADER=${header}
                   -P ${PROJECT_SOURCE_DIR}/cmake/layer_probe_test.cmake)
  # One build at a time in the tree.
  set_tests_properties(${test} PROPERTIES RESOURCE_LOCK build_tree)
endfunction()

rectifier_layer_probe(arith console/key.hpp)
rectifier_layer_probe(console design/layout.hpp)
rectifier_layer_probe(design platform/terminal.hpp)
rectifier_layer_probe(platform design/layout.hpp)
rectifier_layer_probe(design plot/svg_plot.hpp)
rectifier_layer_probe(design simulation/netlist.hpp)
rectifier_layer_probe(design fast/solver_tree.hpp)
rectifier_layer_probe(plot engine/sweep.hpp)
rectifier_layer_probe(simulation engine/sweep.hpp)
# The parts' rules know no format and no front end.
rectifier_layer_probe(parts engine/sweep.hpp)
# The engine lies below every front end: it reaches none of them.
rectifier_layer_probe(engine cli/command_line.hpp)
# The study's statistics know no format, no front end and no engine.
rectifier_layer_probe(study engine/sweep.hpp)
