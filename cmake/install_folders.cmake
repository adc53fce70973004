# Run by `cmake --install` before it installs anything (see the top
# CMakeLists.txt): writes FOLDERS_FILE, install_folders.txt next to
# install_manifest.txt, the list of the folders this install is about to make,
# so that a removal can take away the folders the install made, once they are
# empty, and no other. Those are, for each folder of FOLDERS under the prefix
# (and DESTDIR), the folder and those above it up to the first that exists.
# A folder listed by an earlier install stays listed while it exists. The list
# is deepest first, so that `rmdir` given it in order empties each folder of
# its own folders before it removes that one.
set(made "")
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  get_filename_component(folder "$ENV{DESTDIR}${folder}" ABSOLUTE)
  while(NOT EXISTS "${folder}")
    list(APPEND made "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
if(EXISTS "${FOLDERS_FILE}")
  file(STRINGS "${FOLDERS_FILE}" listed)
  foreach(folder IN LISTS listed)
    if(IS_DIRECTORY "${folder}")
      list(APPEND made "${folder}")
    endif()
  endforeach()
endif()
list(REMOVE_DUPLICATES made)
list(SORT made)
list(REVERSE made)
list(JOIN made "\n" text)
if(made)
  string(APPEND text "\n")
endif()
file(WRITE "${FOLDERS_FILE}" "${text}")
