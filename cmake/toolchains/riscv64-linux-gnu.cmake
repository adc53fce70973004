# Cross build for riscv64 Linux with Debian's g++-riscv64-linux-gnu against an
# extracted riscv64 Debian root; the tests run under qemu-riscv64. The shared
# part, and how to use it, is in debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(TREVANE_CROSS_TRIPLET riscv64-linux-gnu)
set(TREVANE_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
