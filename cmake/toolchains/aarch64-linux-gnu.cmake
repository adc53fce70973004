# Cross build for arm64 Linux with Debian's g++-aarch64-linux-gnu against an
# extracted arm64 Debian root; the tests run under qemu-aarch64. The shared
# part, and how to use it, is in debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(TREVANE_CROSS_TRIPLET aarch64-linux-gnu)
set(TREVANE_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
