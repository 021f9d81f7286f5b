#!/usr/bin/env bash
# Builds Parqueta and runs every test: the unit tests (plain, under ASan/UBSan and
# under Wine), a bounded fuzzing run of the BMP reader, and the end-to-end suites of
# the Linux saver on a real X server and of the Windows .scr under Wine.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
source "$REPO/scripts/lib/deps.sh"
source "$REPO/scripts/lib/build.sh"

ensure_packages "${CORE_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}" "${E2E_PACKAGES[@]}"

echo "== Release build and unit tests"
build_tree release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$REPO/build/release" --output-on-failure -j "$(nproc)"

echo "== Linux end-to-end tests of parqueta on a real X server"
# Its last line is "N passed, M failed".
timeout -k 30 1200 "$REPO/tests/e2e/run.sh" --driver x11 --build-root "$REPO/build"

echo "== Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree sanitize -DCMAKE_BUILD_TYPE=Debug -DPARQUETA_SANITIZE=ON -DPARQUETA_BENCH=OFF
ctest --test-dir "$REPO/build/sanitize" --output-on-failure -j "$(nproc)"

echo "== Fuzzing the BMP reader"
build_tree fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DPARQUETA_FUZZ=ON -DPARQUETA_TESTS=OFF -DPARQUETA_BENCH=OFF
ctest --test-dir "$REPO/build/fuzz" --output-on-failure

# ---- Windows: Parqueta.scr cross-built with mingw-w64, tested under Wine ----
source "$REPO/scripts/lib/windows-deps.sh"
windows_started=$SECONDS
echo "== Windows: packages"
windows_deps_install

# windows_build FOLDER ARCH [cmake options...]: configures build/FOLDER with
# the mingw-w64 toolchain of ARCH (x86_64 or i686).
windows_build() {
  local folder=$1 arch=$2
  shift 2
  cmake -S "$REPO" -B "$REPO/build/$folder" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/mingw-w64-$arch.cmake" "$@" > /dev/null
}

echo "== Windows: cross-builds (x86_64 with unit tests, i686, x86_64 without version resource)"
windows_build win64 x86_64 -DPARQUETA_TESTS=ON
cmake --build "$REPO/build/win64" -j "$(nproc)"
windows_build win32 i686
cmake --build "$REPO/build/win32" -j "$(nproc)" --target parqueta-scr
windows_build win64-noversion x86_64 -DPARQUETA_VERSION_RESOURCE=OFF
cmake --build "$REPO/build/win64-noversion" -j "$(nproc)" --target parqueta-scr

echo "== Windows: unit tests under Wine"
"$REPO/tests/e2e/run-windows-unit-tests.sh" "$REPO/build/win64"

echo "== Windows: packages, builds and unit tests took $((SECONDS - windows_started)) s"

echo "== Windows: static checks and end-to-end tests of Parqueta.scr under Wine"
# Its last line is "N passed, M failed".
timeout -k 30 1800 "$REPO/tests/e2e/run-windows-saver.sh" "$REPO/build"

echo "== Windows: end-to-end tests of the About box under Wine"
timeout -k 30 900 "$REPO/tests/e2e/about/run.sh" "$REPO/build/win64/src/platform/win32/Parqueta.scr" \
  "$REPO/build/win64-noversion/src/platform/win32/Parqueta.scr"
