# The RPM's settings, read by CPack through debian.cmake when it makes the RPM
# (scripts/package-rpm). The same description, licence, changelog and
# dependencies as the Debian package: rpmbuild finds the libraries the program
# links (SDL2, libstdc++, libc) by their sonames, and libGL, which SDL opens
# only when the program asks for an accelerated renderer, is named by its
# soname too, which every RPM-based distribution's libGL provides.
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Amusements/Graphics")
# RPM's summaries begin with a capital; Debian's are a phrase.
set(CPACK_RPM_PACKAGE_SUMMARY "Watch a Koch curve being built, leaf by leaf")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RPM_CHANGELOG_FILE "${CPACK_TREVANE_RPM_CHANGELOG}")
# No build-id links under /usr/lib/.build-id: they serve a debuginfo package,
# and there is none. Installed in /usr, as the desktop entry and icons must be.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${CPACK_PACKAGE_CONTACT}\n%define _build_id_links none")
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
if(CPACK_TREVANE_POINTER_SIZE EQUAL 8)
  set(CPACK_RPM_PACKAGE_REQUIRES "libGL.so.1()(64bit)")
else()
  set(CPACK_RPM_PACKAGE_REQUIRES "libGL.so.1")
endif()
# The folders the package's files go into that belong to the system (the
# filesystem package or the icon theme's): the package owns its files there,
# not the folders. /usr/share/doc/trevane2 is its own.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/applications
    /usr/share/metainfo
    /usr/share/man
    /usr/share/man/man6
    /usr/share/icons
    /usr/share/icons/hicolor)
foreach(size 48x48 128x128 256x256 scalable)
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/icons/hicolor/${size}
       /usr/share/icons/hicolor/${size}/apps)
endforeach()
