#!/usr/bin/env bash
# Builds Parqueta and runs every test: the unit tests (plain and under ASan/UBSan)
# and a bounded fuzzing run of the BMP reader.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
source "$REPO/scripts/lib/deps.sh"
source "$REPO/scripts/lib/build.sh"

ensure_packages "${CORE_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

echo "== Release build and unit tests"
build_tree release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir "$REPO/build/release" --output-on-failure -j "$(nproc)"

echo "== Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree sanitize -DCMAKE_BUILD_TYPE=Debug -DPARQUETA_SANITIZE=ON -DPARQUETA_BENCH=OFF
ctest --test-dir "$REPO/build/sanitize" --output-on-failure -j "$(nproc)"

echo "== Fuzzing the BMP reader"
build_tree fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DPARQUETA_FUZZ=ON -DPARQUETA_TESTS=OFF -DPARQUETA_BENCH=OFF
ctest --test-dir "$REPO/build/fuzz" --output-on-failure
