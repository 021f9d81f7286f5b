# Cross-compiles for Windows (x86_64) with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix).
#   cmake -S . -B build-win-x86_64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#
# The -posix compilers are used: with GCC 12 only they have std::thread,
# std::mutex and std::condition_variable (the -win32 ones lack them);
# std::filesystem works with both. The runtime (libgcc, libstdc++,
# winpthreads) is linked statically, so the program needs only system DLLs
# (KERNEL32, USER32, GDI32, msvcrt, ...).
#
# x87: the start-up code of mingw-w64 programs calls _fpreset (fninit), which
# sets 64-bit precision (control word 0x037f) in the main thread; std::thread
# threads get the same. Threads made directly with CreateThread start with the
# system default, 53-bit precision (0x027f): call _fpreset() (or fldcw) first
# in such a thread before long double arithmetic. _controlfp(_PC_64, _MCW_PC)
# does not change the x87 on x86_64 (and _controlfp(0, 0) there reports SSE
# state, not the x87 precision).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${_mingw_prefix}-windres)
set(CMAKE_AR ${_mingw_prefix}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_mingw_prefix}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# try_run and add_test run the programs under Wine (set WINEPREFIX, and
# DISPLAY for anything with windows).
if(EXISTS /usr/lib/wine/wine64)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
endif()
