# Builds the pattern engine as a WebAssembly module for the browser page, with
# Debian 12's clang-14 for wasm32-wasi, wasi-libc and libc++ (deps purpose "web"):
#   cmake --preset wasm && cmake --build --preset wasm
# Only the engine and its C interface are built (src/platform/web); the result,
# build/wasm/src/platform/web/parqueta.wasm, imports nothing.
#
# CMake knows no WASI platform, so the system is Generic: a static-only target,
# which is all a module made of one executable needs.

set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(PARQUETA_WASM ON)

set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# wasm-ld wants archives with a symbol index, which GNU ar cannot write for wasm.
set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "")

# Nothing in the engine throws; without exceptions the module needs no unwinder.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
