# Strips the ELF files that CPack has installed for the Debian package with
# dh_strip's commands (debhelper 13): an executable with
#   strip --remove-section=.comment --remove-section=.note
# and a shared library with --strip-unneeded added. The strip is the build's
# own (CMAKE_STRIP, passed as CPACK_TREVANE_STRIP), so that a cross build
# uses its target's.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  set(options --remove-section=.comment --remove-section=.note)
  if(file MATCHES "[.]so([.][0-9]+)*$")
    list(APPEND options --strip-unneeded)
  endif()
  execute_process(COMMAND "${CPACK_TREVANE_STRIP}" ${options} "${file}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CPACK_TREVANE_STRIP} could not strip ${file}")
  endif()
endforeach()
