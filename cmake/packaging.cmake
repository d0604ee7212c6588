# The Debian package of the calculator: `cpack -G DEB` in a configured build tree
# (the release preset's, build/release) writes packages/rectifier_<version>_<arch>.deb
# from what cmake/install.cmake installs, under /usr, and with the Python module
# packages/python3-rectifier_<version>_<arch>.deb.
set(RECTIFIER_PACKAGE_MAINTAINER "Rectifier maintainers <maintainers@example.org>"
    CACHE STRING "Maintainer field of the Debian package: name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rectifier)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${RECTIFIER_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "design calculator for a transformer-fed rectifier with a capacitor-input filter")
# Lines of the long description, kept under 80 columns for the package tools.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "An interactive text-mode calculator for the power-supply designer. From"
  "the circuit (half-wave, full-wave with centre tap, bridge or voltage"
  "doubler), the rectified voltage, the load current, the transformer core"
  "type and the permitted ripple it computes the transformer winding voltage"
  "and current, the peak, average and RMS diode currents and the filter"
  "capacitance, then tabulates the load characteristic."
  ""
  "Its texts are Russian, in code page 866, on an 80 x 25 screen. With"
  "standard input or output redirected it runs as a batch program.")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RECTIFIER_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The C and C++ run-time libraries the executable links against, with their versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# rectifier design --simulate loads ngspice's shared library when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS libngspice0)
# rectifier_<version>_<architecture>.deb, the name Debian tools expect.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# With the Python module, a second binary package, python3-rectifier, for the python3
# the module was built for.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL rectifier)
set(CPACK_DEBIAN_RECTIFIER_PACKAGE_NAME rectifier)
set(CPACK_COMPONENT_RECTIFIER_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
if(RECTIFIER_PYTHON_MODULE)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-rectifier)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  math(EXPR next_minor "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${next_minor})")
  # The summary is the program's, which each package shares.
  string(JOIN "\n" CPACK_COMPONENT_PYTHON_DESCRIPTION
    "The Python 3 module rectifier computes the designs of the rectifier"
    "calculator (a transformer-fed rectifier with a capacitor-input filter):"
    "single designs and sweeps as dicts with the keys of the command line's"
    "JSON output and the very same values, its SVG picture of the load"
    "characteristics, SPICE netlists and ngspice simulations.")
endif()

include(CPack)
