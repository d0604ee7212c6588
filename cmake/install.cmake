# Installs the calculator and its manual page under CMAKE_INSTALL_PREFIX
# (bin/rectifier, share/man/man1/rectifier.1.gz).
include(GNUInstallDirs)

install(TARGETS rectifier RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages are installed compressed, as Debian wants them: gzip -9n keeps the
# name and the time stamp out of the archive, so the bytes do not depend on the build.
set(rectifier_manual_source ${PROJECT_SOURCE_DIR}/doc/rectifier.1)
set(rectifier_manual_dir ${PROJECT_BINARY_DIR}/man)
find_program(RECTIFIER_GZIP gzip)
if(RECTIFIER_GZIP)
  set(rectifier_manual ${rectifier_manual_dir}/rectifier.1.gz)
  add_custom_command(
    OUTPUT ${rectifier_manual}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${rectifier_manual_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${rectifier_manual_source} ${rectifier_manual_dir}/rectifier.1
    COMMAND ${RECTIFIER_GZIP} -9nf ${rectifier_manual_dir}/rectifier.1
    DEPENDS ${rectifier_manual_source}
    COMMENT "Compressing the manual page"
    VERBATIM)
  add_custom_target(rectifier_manual ALL DEPENDS ${rectifier_manual})
else()
  set(rectifier_manual ${rectifier_manual_source})
endif()
install(FILES ${rectifier_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package is made from exactly these install rules.
include(${CMAKE_CURRENT_LIST_DIR}/packaging.cmake)
