# Builds with Clang and its own standard library, libc++, instead of GCC's.
#
#   cmake -S . -B build/libcxx --toolchain cmake/toolchains/clang-libcxx.cmake
#
# On Debian: packages clang, libc++-dev and libc++abi-dev.

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_FLAGS_INIT -stdlib=libc++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -stdlib=libc++)
