# Cross build for ppc64el Linux (64-bit POWER8 and later, little-endian) with
# Debian's g++-powerpc64le-linux-gnu against an extracted ppc64el Debian root;
# the tests run under qemu-ppc64le. The shared part, and how to use it, is in
# debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(TREVANE_CROSS_TRIPLET powerpc64le-linux-gnu)
set(TREVANE_CROSS_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
