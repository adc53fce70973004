# Cross-compiles for 64-bit Windows with Debian's mingw-w64 toolchain
# (g++-mingw-w64-x86-64). Point CMAKE_PREFIX_PATH (or SDL2_DIR) at an SDL2 built
# for Windows with the same toolchain; libraries, headers and packages are
# looked for only there and in mingw-w64's own tree, never among the host's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TREVANE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TREVANE_MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TREVANE_MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${TREVANE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TREVANE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A prefix given in CMAKE_PREFIX_PATH holds Windows libraries too: search it
# as a root of its own.
list(APPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
