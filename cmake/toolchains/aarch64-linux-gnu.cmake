# Cross build for arm64 Linux with Debian's g++-aarch64-linux-gnu against an
# extracted arm64 root (TREVANE_SYSROOT: its libc, libstdc++, SDL2, GTest).
# The tests run under qemu-user, which finds the arm64 loader and libraries in
# the same root.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
#         -DTREVANE_SYSROOT=/path/to/arm64/root ...
#
# scripts/platforms/arm64.sh makes the root and runs the tests this way.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# try_compile projects see the same root.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TREVANE_SYSROOT)
if(NOT TREVANE_SYSROOT)
  message(FATAL_ERROR "Set TREVANE_SYSROOT to an extracted arm64 Debian root "
                      "(scripts/platforms/arm64.sh makes one).")
endif()
set(CMAKE_SYSROOT ${TREVANE_SYSROOT})

# Libraries and CMake packages come from the root only; programs from the host.
set(CMAKE_FIND_ROOT_PATH ${TREVANE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TREVANE_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TREVANE_QEMU_AARCH64} -L ${TREVANE_SYSROOT})
