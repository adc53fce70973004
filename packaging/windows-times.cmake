# Run by CPack (CPACK_PRE_BUILD_SCRIPTS, CMake 3.19 and later) on the files it
# has installed into its staging folder, before it packs them. The zip keeps
# each file's time, permissions, owner and group; the installer keeps the time.
# With SOURCE_DATE_EPOCH set, every file and folder gets that time and fixed
# permissions, so that two builds of one commit give the same zip byte for
# byte. CPack has no setting of its own for either, and CMake cannot set a
# file's time: `touch` (coreutils) does, on the Linux host of the mingw-w64
# build. The owner and group stay the builder's user's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  message(STATUS "SOURCE_DATE_EPOCH is not set: the packages keep the files' own times")
  return()
endif()
find_program(touch touch)
if(NOT touch)
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is set, but there is no touch to set the files' times")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(path IN LISTS files)
  if(IS_DIRECTORY "${path}" OR path MATCHES "\\.(exe|dll)$")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
execute_process(COMMAND ${touch} -h -d @$ENV{SOURCE_DATE_EPOCH} ${files}
                        "${CPACK_TEMPORARY_DIRECTORY}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "touch could not set the staged files' times to SOURCE_DATE_EPOCH")
endif()
