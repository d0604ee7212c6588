# The Python module is optional: built with pybind11 (pybind11-dev) for Debian's
# python3 when both are found, else skipped with a message. Its shared object links
# the layers' libraries, the program's own (position-independent, see modules.cmake).
option(RECTIFIER_PYTHON "Build the Python module when pybind11 and Python's headers are found" ON)
set(RECTIFIER_PYTHON_MODULE OFF)
if(RECTIFIER_PYTHON AND NOT CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN AND (RECTIFIER_BUILD_TESTS OR NOT RECTIFIER_BUILD_FUZZERS))
  # Debian's python3, whatever python3 comes first on PATH.
  if(NOT Python_EXECUTABLE AND EXISTS /usr/bin/python3)
    set(Python_EXECUTABLE /usr/bin/python3)
  endif()
  find_package(Python 3 COMPONENTS Interpreter Development.Module)
  if(Python_FOUND)
    set(PYBIND11_FINDPYTHON ON)
    find_package(pybind11 2.6 CONFIG QUIET)
  endif()
  if(Python_FOUND AND pybind11_FOUND)
    set(RECTIFIER_PYTHON_MODULE ON)
  endif()
endif()
if(RECTIFIER_PYTHON_MODULE)
  message(STATUS "pybind11 ${pybind11_VERSION} and Python ${Python_VERSION} found: the Python module is built")
else()
  message(STATUS "pybind11 (pybind11-dev) or Python's headers (python3-dev) not found, a cross or fuzzing build, or RECTIFIER_PYTHON off: the Python module is not built")
endif()
