# Cross build for s390x Linux (IBM Z, big-endian) with Debian's
# g++-s390x-linux-gnu against an extracted s390x Debian root; the tests run
# under qemu-s390x. The shared part, and how to use it, is in debian-cross.cmake.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TREVANE_CROSS_TRIPLET s390x-linux-gnu)
set(TREVANE_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
