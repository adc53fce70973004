# The part shared by the cross builds for Linux on another processor with
# Debian's cross compilers: the file of each architecture sets
# CMAKE_SYSTEM_PROCESSOR, TREVANE_CROSS_TRIPLET (the compiler's prefix, as in
# aarch64-linux-gnu-g++) and TREVANE_CROSS_QEMU (the qemu-user emulator), then
# includes this one. The build is against an extracted Debian root of that
# architecture (TREVANE_SYSROOT: its libc, libstdc++, SDL2, GTest), and the
# tests run under qemu-user, which finds the loader and libraries in the same
# root.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake \
#         -DTREVANE_SYSROOT=/path/to/s390x/root ...
#
# scripts/lib/foreign_linux.sh makes the roots and runs the tests this way.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TREVANE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TREVANE_CROSS_TRIPLET}-g++)

# try_compile projects see the same root.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TREVANE_SYSROOT)
if(NOT TREVANE_SYSROOT)
  message(FATAL_ERROR "Set TREVANE_SYSROOT to an extracted ${CMAKE_SYSTEM_PROCESSOR} Debian root "
                      "(scripts/lib/foreign_linux.sh makes one).")
endif()
set(CMAKE_SYSROOT ${TREVANE_SYSROOT})

# Libraries and CMake packages come from the root only; programs from the host.
set(CMAKE_FIND_ROOT_PATH ${TREVANE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TREVANE_QEMU ${TREVANE_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TREVANE_QEMU} -L ${TREVANE_SYSROOT})
