#!/usr/bin/env bash
# Runs the unit tests cross-built for x86_64 Windows under Wine, in a throwaway
# prefix: the same engine has to paint the same picture there (the golden
# fingerprints in PatternEngineTest). No display is needed.
#
#   tests/e2e/run-windows-unit-tests.sh [BUILD_FOLDER]     (default: build/win64)
#
# Extra arguments go to the test program (e.g. --gtest_filter=PatternEngine.*).
set -uo pipefail

E2E_DIR=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$E2E_DIR/../.." && pwd)
BUILD=$(cd "${1:-$REPO/build/win64}" && pwd) || exit 2
shift || true
TESTS="$BUILD/tests/unit/parqueta-unit-tests.exe"
[[ -f $TESTS ]] || { echo "no $TESTS: configure with -DPARQUETA_TESTS=ON" >&2; exit 2; }

source "$E2E_DIR/lib/wine.sh"
trap 'wine_prefix_destroy > /dev/null 2>&1' EXIT
trap 'exit 130' INT TERM
# No window is opened: Wine must not go looking for an X server.
unset DISPLAY
wine_prefix_create win64 || exit 2

status=0
(cd "$(dirname "$TESTS")" &&
  timeout -k 10 "${WINDOWS_UNIT_TEST_LIMIT:-600}" env WINELOADER="$WINE_LOADER64" \
    "$WINE_LOADER64" "$TESTS" --gtest_brief=1 "$@" < /dev/null) || status=$?
(( status == 124 )) && echo "the unit tests did not finish in time under Wine" >&2
exit "$status"
