# The part of the mingw-w64 toolchain files that both targets share; they set
# PARQUETA_MINGW_ARCH and PARQUETA_WINE_LOADER first.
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
set(CMAKE_SYSTEM_PROCESSOR ${PARQUETA_MINGW_ARCH})

set(_mingw_prefix ${PARQUETA_MINGW_ARCH}-w64-mingw32)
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
if(EXISTS ${PARQUETA_WINE_LOADER})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PARQUETA_WINE_LOADER})
endif()
