# Cross build for mips64el Linux (64-bit MIPS, little-endian, the n64 ABI)
# with Debian's g++-mips64el-linux-gnuabi64 against an extracted mips64el
# Debian root; the tests run under qemu-mips64el. The shared part, and how to
# use it, is in debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR mips64)
set(TREVANE_CROSS_TRIPLET mips64el-linux-gnuabi64)
set(TREVANE_CROSS_QEMU qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
