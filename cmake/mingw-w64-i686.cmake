# Cross-compiles for Windows (i686) with Debian's mingw-w64 (g++-mingw-w64-i686-posix).
#   cmake -S . -B build-win-i686 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
#
# The toolchain itself, with the thread model, static runtime and x87 notes, is in
# mingw-w64-common.cmake.

set(PARQUETA_MINGW_ARCH i686)
set(PARQUETA_WINE_LOADER /usr/lib/wine/wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
