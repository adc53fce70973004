# Cross build for armhf Linux (32-bit ARM: ARMv7 with VFP, hard float) with
# Debian's g++-arm-linux-gnueabihf against an extracted armhf Debian root; the
# tests run under qemu-arm. The shared part, and how to use it, is in
# debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(TREVANE_CROSS_TRIPLET arm-linux-gnueabihf)
set(TREVANE_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
