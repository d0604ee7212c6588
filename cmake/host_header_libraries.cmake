# The header-only library of the command line's options (Debian's libcli11-dev) for a
# build whose system headers are not the host's: its header folder alone, through a
# directory of its own, so that the host's C library headers beside it in /usr/include
# stay out of the WebAssembly build.
function(rectifier_host_header_library target folder)
  find_path(dir_of_${folder} ${folder} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(root ${PROJECT_BINARY_DIR}/include/host-${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${dir_of_${folder}}/${folder} ${root}/${folder} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()

rectifier_host_header_library(CLI11::CLI11 CLI)
