# Draws the tour's pictures with TOOL (under EMULATOR, when that is not
# empty) into DRAWN and compares them, file by file, with those committed in
# COMMITTED. A picture that differs, is missing
# or is left over fails the test, which says to remake them deliberately.
cmake_minimum_required(VERSION 3.18)

file(REMOVE_RECURSE ${DRAWN})
file(MAKE_DIRECTORY ${DRAWN})
execute_process(COMMAND ${EMULATOR} ${TOOL} ${DRAWN} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TOOL} failed (${result}): the tour's pictures could not be drawn")
endif()

file(GLOB drawn RELATIVE ${DRAWN} ${DRAWN}/*.svg)
file(GLOB committed RELATIVE ${COMMITTED} ${COMMITTED}/*.svg)
list(SORT drawn)
list(SORT committed)
if(NOT drawn)
  message(FATAL_ERROR "${TOOL} drew no picture in ${DRAWN}")
endif()

set(faults)
foreach(name IN LISTS drawn)
  if(NOT EXISTS ${COMMITTED}/${name})
    list(APPEND faults "docs/tour/${name} is missing")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DRAWN}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND faults "docs/tour/${name} differs from what the code draws now (${DRAWN}/${name})")
  endif()
endforeach()
foreach(name IN LISTS committed)
  if(NOT name IN_LIST drawn)
    list(APPEND faults "docs/tour/${name} is no longer drawn")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The tour's pictures are not what the code draws:\n  ${text}\n"
                      "Run scripts/make-tour, look at the pictures and commit them.")
endif()
list(LENGTH drawn count)
message(STATUS "${count} pictures in docs/tour are what the code draws")
