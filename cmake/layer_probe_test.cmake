# One layering test (cmake -P): the control PROBE_control builds, and PROBE fails
# because HEADER is not found from its layer. Any other outcome fails the test.
function(build target result output)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target ${target}
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${result} ${status} PARENT_SCOPE)
  set(${output} "${text}" PARENT_SCOPE)
endfunction()

build(${PROBE}_control control_status control_output)
if(NOT control_status EQUAL 0)
  message(FATAL_ERROR "the control, ${HEADER} with its own layer linked, does not compile:\n${control_output}")
endif()
build(${PROBE} probe_status probe_output)
string(REPLACE "." "\\." pattern ${HEADER})
if(probe_status EQUAL 0)
  message(FATAL_ERROR "${HEADER} was included across the layering")
elseif(NOT probe_output MATCHES "${pattern}'?:? (No such file|file not found)")
  message(FATAL_ERROR "the probe failed, but not for want of ${HEADER}:\n${probe_output}")
endif()
