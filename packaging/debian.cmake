# Read by CPack once for each generator it runs (CPACK_PROJECT_CONFIG_FILE);
# the RPM's settings are in rpm.cmake.
# For the Debian package, the program is stripped as Debian's dh_strip strips
# an executable, by debian_strip.cmake once CPack has installed it: plain
# `strip` (CPACK_STRIP_FILES) keeps the .comment section with the compilers'
# version strings, which lintian calls an unneeded section. CPack runs such
# scripts from 3.19 on; an older one (Debian 11's 3.18) strips plainly, and
# lintian notes binary-has-unneeded-section .comment in that package.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CMAKE_VERSION VERSION_LESS 3.19)
  set(CPACK_STRIP_FILES OFF)
  list(APPEND CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_strip.cmake)
endif()
if(CPACK_GENERATOR STREQUAL "RPM")
  include(${CMAKE_CURRENT_LIST_DIR}/rpm.cmake)
endif()
