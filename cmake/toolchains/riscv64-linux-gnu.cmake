# Cross build for riscv64 Linux with Debian's g++-riscv64-linux-gnu; the tests
# run under qemu-riscv64. scripts/lib/foreign_linux.sh builds in a Debian 13
# root that holds riscv64's libraries beside its own, with TREVANE_SYSROOT=/.
# The shared part, and how to use it, is in debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(TREVANE_CROSS_TRIPLET riscv64-linux-gnu)
set(TREVANE_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
