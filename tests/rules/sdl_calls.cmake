# Fails unless only platform/ calls SDL: no object of PROGRAM_OBJECTS (the
# program's code outside platform/) leaves an SDL_ function undefined for the
# linker to find in libSDL2. So that the check cannot pass by seeing nothing,
# the objects of PLATFORM_OBJECTS must call SDL_Init. Each fault is printed as
#   OBJECT calls SDL_Name
#
#   cmake -DNM=... -DPROGRAM_OBJECTS=a.o;b.o -DPLATFORM_OBJECTS=c.o;d.o -P sdl_calls.cmake
cmake_minimum_required(VERSION 3.18)
function(sdl_calls object result)
  execute_process(COMMAND ${NM} -u ${object} RESULT_VARIABLE status OUTPUT_VARIABLE symbols
                  ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} -u ${object} failed: ${error}")
  endif()
  # A symbol may carry the platform's leading underscore.
  string(REGEX MATCHALL "[ \t]U[ \t]+_?SDL_[A-Za-z0-9_]+" calls "${symbols}")
  list(TRANSFORM calls REPLACE "^[ \t]U[ \t]+_?" "")
  set(${result} ${calls} PARENT_SCOPE)
endfunction()

set(faults "")
foreach(object IN LISTS PROGRAM_OBJECTS)
  sdl_calls(${object} calls)
  foreach(call IN LISTS calls)
    get_filename_component(name ${object} NAME)
    string(APPEND faults "\n  ${name} calls ${call}")
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "SDL is called outside platform/:${faults}")
endif()

set(platform_calls "")
foreach(object IN LISTS PLATFORM_OBJECTS)
  sdl_calls(${object} calls)
  list(APPEND platform_calls ${calls})
endforeach()
if(NOT "SDL_Init" IN_LIST platform_calls)
  message(FATAL_ERROR "${NM} -u shows no call of SDL_Init in platform/'s objects "
                      "(${PLATFORM_OBJECTS}): this check cannot see SDL calls")
endif()
list(LENGTH PROGRAM_OBJECTS count)
message(STATUS "none of the ${count} objects outside platform/ calls SDL")
