# Fails unless every http or https address in the tree is one that exists:
# an address of the list below, one on the machine itself (the loopback
# addresses the browser build is served on), or the home page the build is
# configured with (TREVANE_HOMEPAGE). The tree is what git tracks in a
# checkout, every file under SOURCE_DIR otherwise. The list names only
# addresses that some file of the tree names, so that it stays the tree's own.
#
#   cmake -DSOURCE_DIR=... [-DHOMEPAGE=...] [-DALLOW_UNUSED=ON] -P web_addresses.cmake
#
# ALLOW_UNUSED is for a small tree that names few of the addresses.

cmake_minimum_required(VERSION 3.18)

# Each one published by whoever the address belongs to, and read by a program
# or a person here: the SVG namespace (the icon and the tour's pictures),
# Debian's mirror (the Debian roots), the format of Debian's copyright file
# (packaging/CMakeLists.txt), and the namespaces of the Windows manifest's
# DPI settings (app/trevane2.exe.manifest).
set(existing
  http://www.w3.org/2000/svg
  http://schemas.microsoft.com/SMI/2005/WindowsSettings
  http://schemas.microsoft.com/SMI/2016/WindowsSettings
  http://deb.debian.org/debian
  https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/)
set(loopback "^https?://(127[.]0[.]0[.]1|localhost|\\[::1\\])([:/]|$)")
# A format string's host (the test server's "http://%s:%d") is filled in
# with a loopback address when it runs: no address of its own.
set(placeholder "^https?://%")

execute_process(COMMAND git -c safe.directory=* -c core.quotePath=false -C ${SOURCE_DIR} ls-files
                RESULT_VARIABLE result OUTPUT_VARIABLE listed ERROR_QUIET)
if(result EQUAL 0 AND EXISTS ${SOURCE_DIR}/.git)
  string(REPLACE "\n" ";" files "${listed}")
  set(tree "the files git tracks in ${SOURCE_DIR}")
else()
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  # Build trees are not the tree: build/ and any folder that holds a
  # CMakeCache.txt.
  list(FILTER files EXCLUDE REGEX "^(build|[.]git)/")
  set(caches ${files})
  list(FILTER caches INCLUDE REGEX "(^|/)CMakeCache[.]txt$")
  foreach(cache IN LISTS caches)
    get_filename_component(build_tree ${cache} DIRECTORY)
    string(REGEX REPLACE "([][.*+?^$()|\\\\])" "\\\\\\1" build_tree "${build_tree}")
    list(FILTER files EXCLUDE REGEX "^${build_tree}/")
  endforeach()
  set(tree "the files under ${SOURCE_DIR}")
endif()

set(faults "")
set(used "")
set(count 0)
foreach(file IN LISTS files)
  # Pictures hold no address and are not text.
  if(file STREQUAL "" OR file MATCHES "[.](png|ico|webp|pbm)$" OR NOT EXISTS ${SOURCE_DIR}/${file})
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${file} text)
  string(REGEX MATCHALL "https?://[^] \t\r\n\"'<>(){}`,;|*\\\\]+" found "${text}")
  foreach(address IN LISTS found)
    string(REGEX REPLACE "[.:]+$" "" address "${address}")
    math(EXPR count "${count} + 1")
    if(address IN_LIST existing)
      list(APPEND used ${address})
    elseif(NOT address MATCHES "${loopback}" AND NOT address MATCHES "${placeholder}")
      set(at -1)
      if(HOMEPAGE)
        string(FIND "${address}" "${HOMEPAGE}" at)
      endif()
      if(NOT at EQUAL 0)
        string(APPEND faults "\n  ${file} names ${address}")
      endif()
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "addresses that are not known to exist, in ${tree}:${faults}\n"
                      "Name only an address that is published, and add it to the list in "
                      "tests/rules/web_addresses.cmake.")
endif()
set(unused ${existing})
if(used)
  list(REMOVE_ITEM unused ${used})
endif()
if(unused AND NOT ALLOW_UNUSED)
  list(JOIN unused "\n  " unused)
  message(FATAL_ERROR "the list in tests/rules/web_addresses.cmake names addresses that no file "
                      "of ${tree} names any more; remove them:\n  ${unused}")
endif()
list(LENGTH files file_count)
message(STATUS "${count} addresses in ${file_count} files, each one that exists")
