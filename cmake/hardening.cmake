# The hardening Debian expects of a packaged program, in the optimised release build:
# checked string and memory calls (they need optimisation), stack canaries, relocations
# made read-only and bound at start, and a position-independent executable for address
# randomisation. None of them touches the floating-point code.
# They are for the Linux executable; WebAssembly has none of them.
if(EMSCRIPTEN)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(rectifier_release "$<CONFIG:Release>")
add_compile_options(
  "$<${rectifier_release}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
add_link_options("$<${rectifier_release}:LINKER:-z,relro,-z,now>")
