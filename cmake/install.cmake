# Installs the calculator, its manual page and its copyright and change log under
# CMAKE_INSTALL_PREFIX (bin/rectifier, share/man/man1/rectifier.1.gz,
# share/doc/rectifier/copyright and changelog.gz).
include(GNUInstallDirs)
# The rules here are the program's package; the Python module's are its own.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME rectifier)

install(TARGETS rectifier RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's version strings, as
# Debian's own stripping does.
if(CMAKE_OBJCOPY)
  install(CODE "
    set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/rectifier\")
    if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"\${installed}\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${installed}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()

# Manual pages and change logs are installed compressed, as Debian wants them: gzip -9n
# keeps the name and the time stamp out of the archive, so the bytes do not depend on
# the build. Without gzip the plain file is installed. The result's path goes into
# the variable named by out.
find_program(RECTIFIER_GZIP gzip)
function(rectifier_compressed source name out)
  if(NOT RECTIFIER_GZIP)
    set(${out} ${source} PARENT_SCOPE)
    return()
  endif()
  set(dir ${PROJECT_BINARY_DIR}/compressed)
  add_custom_command(
    OUTPUT ${dir}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/${name}
    COMMAND ${RECTIFIER_GZIP} -9nf ${dir}/${name}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  add_custom_target(rectifier_compressed_${name} ALL DEPENDS ${dir}/${name}.gz)
  set(${out} ${dir}/${name}.gz PARENT_SCOPE)
endfunction()

rectifier_compressed(${PROJECT_SOURCE_DIR}/doc/rectifier.1 rectifier.1 rectifier_manual)
install(FILES ${rectifier_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

rectifier_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog changelog rectifier_changelog)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${rectifier_changelog}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(RECTIFIER_PYTHON_MODULE)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${rectifier_changelog}
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/python3-rectifier COMPONENT python)
endif()

# The Debian package is made from exactly these install rules.
include(${CMAKE_CURRENT_LIST_DIR}/packaging.cmake)
