# Builds for 64-bit Windows with MinGW-w64 (its posix threads flavour), and
# runs what it builds under Wine.
#
#   cmake -S . -B build/windows --toolchain cmake/toolchains/mingw-w64.cmake
#
# On Debian: packages g++-mingw-w64-x86-64-posix and wine64.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

# Libraries and headers come from the target's tree, programs from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked statically, a program needs none of the compiler's DLLs, so it runs
# as it is: under Wine, or copied to a Windows machine.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Debian installs the 64-bit Wine loader outside PATH. Wine keeps its prefix
# (its Windows folder tree) inside the build tree and says nothing of its own.
find_program(WINE_COMMAND NAMES wine64 wine PATHS /usr/lib/wine)
if(WINE_COMMAND)
  set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${WINE_PREFIX} WINEDEBUG=-all ${WINE_COMMAND})
endif()
