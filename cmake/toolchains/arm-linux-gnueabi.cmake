# Cross build for armel Linux (32-bit ARM: ARMv5TE, soft float) with Debian's
# g++-arm-linux-gnueabi against an extracted armel Debian root; the tests run
# under qemu-arm. The shared part, and how to use it, is in debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(TREVANE_CROSS_TRIPLET arm-linux-gnueabi)
set(TREVANE_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
