# Fails unless every #include "folder/file" in the program's four folders
# under SOURCE_DIR follows the arrows of the layout: app -> render, geometry,
# platform; render -> platform; geometry and platform -> nothing but
# themselves. An include that names no folder is a fault too: it would hide
# where the file comes from. Each fault is printed as
#   FOLDER/FILE:LINE includes "TARGET", which FOLDER/ may not include
#
#   cmake -DSOURCE_DIR=... -P include_arrows.cmake
cmake_minimum_required(VERSION 3.18)
set(allowed_app app render geometry platform)
set(allowed_render render platform)
set(allowed_geometry geometry)
set(allowed_platform platform)

set(faults "")
foreach(folder app render geometry platform)
  file(GLOB sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        continue()
      endif()
      set(target ${CMAKE_MATCH_1})
      if(target MATCHES "^([^/]+)/")
        set(to ${CMAKE_MATCH_1})
      else()
        set(to "")
      endif()
      if(NOT to IN_LIST allowed_${folder})
        string(APPEND faults "\n  ${source}:${number} includes \"${target}\", which ${folder}/ may not include")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "includes against the layout's arrows:${faults}")
endif()
message(STATUS "every include in app/, render/, geometry/ and platform/ follows the arrows")
