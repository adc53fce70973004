# Installs the build in BUILD_DIR with prefix /usr into DESTDIR, which it
# empties first, and fails unless exactly these files landed there, each
# hicolor PNG being of the size its folder names, and install_folders.txt
# lists every folder the install made.
#
#   cmake -DBUILD_DIR=... -DDESTDIR=... [-DCONFIG=...] -P install_check.cmake
set(expected
  usr/bin/trevane2
  usr/share/applications/org.trevane.Trevane2.desktop
  usr/share/doc/trevane2/changelog.gz
  usr/share/doc/trevane2/copyright
  usr/share/icons/hicolor/128x128/apps/org.trevane.Trevane2.png
  usr/share/icons/hicolor/256x256/apps/org.trevane.Trevane2.png
  usr/share/icons/hicolor/48x48/apps/org.trevane.Trevane2.png
  usr/share/icons/hicolor/scalable/apps/org.trevane.Trevane2.svg
  usr/share/man/man6/trevane2.6.gz
  usr/share/metainfo/org.trevane.Trevane2.metainfo.xml)

file(REMOVE_RECURSE ${DESTDIR})
set(config_option "")
if(CONFIG)
  set(config_option --config ${CONFIG})
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${DESTDIR}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr ${config_option}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${DESTDIR} ${DESTDIR}/*)
list(SORT found)
list(SORT expected)
if(NOT found STREQUAL expected)
  set(missing ${expected})
  list(REMOVE_ITEM missing ${found})
  set(unexpected ${found})
  list(REMOVE_ITEM unexpected ${expected})
  list(JOIN missing "\n  " missing)
  list(JOIN unexpected "\n  " unexpected)
  message(FATAL_ERROR "the install differs from the list in this file\n"
                      "missing:\n  ${missing}\nnot expected:\n  ${unexpected}")
endif()

# A PNG's width and height are the big-endian words at bytes 16 and 20.
foreach(path IN LISTS found)
  if(path MATCHES "/hicolor/([0-9]+)x([0-9]+)/.*\\.png$")
    set(want "${CMAKE_MATCH_1}x${CMAKE_MATCH_2}")
    file(READ ${DESTDIR}/${path} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${header} 0 8 width)
    string(SUBSTRING ${header} 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT "${width}x${height}" STREQUAL want)
      message(FATAL_ERROR "${path} is ${width}x${height}, not ${want}")
    endif()
  endif()
endforeach()
# DESTDIR was empty, so the install made every folder in it, and DESTDIR
# itself: install_folders.txt, which the README's removal reads, lists just
# those, deepest first.
file(GLOB_RECURSE entries LIST_DIRECTORIES true ${DESTDIR}/*)
set(made ${DESTDIR})
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${entry})
    list(APPEND made ${entry})
  endif()
endforeach()
list(SORT made)
list(REVERSE made)
file(STRINGS ${BUILD_DIR}/install_folders.txt listed)
if(NOT listed STREQUAL made)
  list(JOIN made "\n  " made)
  list(JOIN listed "\n  " listed)
  message(FATAL_ERROR "install_folders.txt does not list the folders the install made, deepest "
                      "first\nmade:\n  ${made}\nlisted:\n  ${listed}")
endif()
list(LENGTH found count)
list(LENGTH made folder_count)
message(STATUS "installed the ${count} expected files, each icon of its size, and listed the "
               "${folder_count} folders it made")
