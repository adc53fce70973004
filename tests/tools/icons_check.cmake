# Makes the icons with TOOL (under EMULATOR, when that is not empty) into MADE
# from SOURCE_DIR's tests/data/koch.pbm and compares each, byte for byte,
# with the one committed in SOURCE_DIR. A file that differs fails the test,
# which says to remake them deliberately with scripts/make-icons.
cmake_minimum_required(VERSION 3.18)

set(id org.trevane.Trevane2)
set(files
  desktop/icons/${id}-48.png desktop/icons/${id}-128.png desktop/icons/${id}-256.png
  desktop/icons/${id}.ico platform/program_icon.cpp)

file(REMOVE_RECURSE ${MADE})
file(MAKE_DIRECTORY ${MADE})
execute_process(COMMAND ${EMULATOR} ${TOOL} ${SOURCE_DIR}/tests/data/koch.pbm ${MADE}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${result}): the icons could not be made")
endif()

set(faults)
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${MADE}/${name} ${SOURCE_DIR}/${file}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND faults "${file} differs from what the tool makes now (${MADE}/${name})")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "${faults}\nIf the picture was meant to change, remake the icons with "
                      "scripts/make-icons, look at them and commit them.")
endif()
list(LENGTH files count)
message(STATUS "the ${count} committed icon files are what the tool makes")
