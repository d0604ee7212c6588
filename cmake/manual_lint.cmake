# The manual page stays clean for the linters the Debian package check runs, so that
# a paragraph added with a test is caught by the test command, not at packaging. Each
# linter's test is left out where it is not installed (tools/install-deps package).
set(rectifier_manual ${PROJECT_SOURCE_DIR}/doc/rectifier.1)
find_program(RECTIFIER_MANDOC mandoc)
if(RECTIFIER_MANDOC)
  # Any message, a style hint included, ends mandoc with a non-zero status.
  add_test(NAME ManualPage.MandocLint COMMAND ${RECTIFIER_MANDOC} -T lint ${rectifier_manual})
endif()
find_program(RECTIFIER_GROFF groff)
if(RECTIFIER_GROFF)
  # groff tells its warnings on standard error with status 0; -z writes nothing else.
  add_test(NAME ManualPage.GroffWarnings
           COMMAND ${RECTIFIER_GROFF} -man -ww -z -K utf8 -T utf8 ${rectifier_manual})
  set_tests_properties(ManualPage.GroffWarnings PROPERTIES FAIL_REGULAR_EXPRESSION ".")
endif()
