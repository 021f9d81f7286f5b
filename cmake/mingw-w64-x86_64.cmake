# Cross-compiles for Windows (x86_64) with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
#   cmake -S . -B build-win-x86_64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The toolchain itself, with the thread model, static runtime and x87 notes, is in
# mingw-w64-common.cmake.

set(PARQUETA_MINGW_ARCH x86_64)
set(PARQUETA_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
