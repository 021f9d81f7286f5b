#!/usr/bin/env bash
# End-to-end tests of Parqueta.scr: the 64-bit saver runs under Wine on a real
# X server (Xorg with the dummy driver) in single, dual and triple monitor
# layouts, driven with xdotool and watched with winprobe and screenshots;
# plus static checks of the 64-bit, 32-bit and no-version builds.
#
#   tests/e2e/run-windows-saver.sh [BUILD_FOLDER]     (default: build)
#
# Expects BUILD_FOLDER/win64, win32 and win64-noversion to hold cross-built
# trees (scripts/test.sh makes them); builds winprobe itself into
# BUILD_FOLDER/e2e-tools. One display and one Wine prefix serve every test;
# Wine's server restarts when the layout changes. Everything started here is
# ended on exit. The last line says "N passed, M failed"; the exit status is
# non-zero when a test failed.
#
# Environment: E2E_ONLY=REGEX runs only the tests whose names match;
# E2E_TRACE=1 traces each test's commands into its log, E2E_KEEP=1 keeps the
# logs; E2E_WAIT, E2E_GRACE and E2E_SAVER_LIMIT are described in lib/harness.sh.
set -uo pipefail

E2E_DIR=$(cd "$(dirname "$0")" && pwd)
REPO=$(cd "$E2E_DIR/../.." && pwd)
BUILD=$(cd "${1:-$REPO/build}" && pwd) || exit 2

source "$E2E_DIR/lib/display.sh"
source "$E2E_DIR/lib/wine.sh"
source "$E2E_DIR/legacy-wine/harness.sh"
for f in "$E2E_DIR"/legacy-wine/cases/*.sh; do source "$f"; done

SCR64="$BUILD/win64/src/platform/win32/Parqueta.scr"
SCR32="$BUILD/win32/src/platform/win32/Parqueta.scr"
SCR64_NOVERSION="$BUILD/win64-noversion/src/platform/win32/Parqueta.scr"
E2E_SCR=$SCR64

# Layouts in Windows virtual-screen coordinates, first monitor primary.
declare -A E2E_LAYOUTS=(
  [single]="1024x768+0+0"
  [dual]="1024x768+0+0,800x600+1024+100"
  [triple]="1024x768+0+0,800x600+1024+100,640x480+1824+0"
)

E2E_WORK=$(mktemp -d /tmp/parqueta-e2e.XXXXXX)
mkdir -p "$E2E_WORK/logs" "$E2E_WORK/tests"
: > "$E2E_WORK/pids"

e2e_cleanup() {
  e2e_end_leftovers > /dev/null 2>&1
  wine_prefix_destroy > /dev/null 2>&1
  display_stop > /dev/null 2>&1
  if [[ -n ${E2E_KEEP:-} ]]; then
    echo "e2e: logs kept in $E2E_WORK/logs"
  else
    rm -rf "$E2E_WORK"
  fi
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# Runs a test when its name matches E2E_ONLY.
run() {
  [[ -z ${E2E_ONLY:-} || $1 =~ $E2E_ONLY ]] || return 0
  if [[ -n ${E2E_SKIP_LAYOUT:-} ]]; then
    E2E_FAILED=$((E2E_FAILED + 1))
    E2E_FAILED_NAMES+=("$1")
    printf 'FAIL %s (not run: %s)\n' "$1" "$E2E_SKIP_LAYOUT"
    return 0
  fi
  e2e_test "$@"
}

# The layout test: the display comes up with those monitors and Wine, after
# its server restarts, reports exactly them, in order, the first primary.
test_layout() {
  local name=$1 got want="" i=0 rect
  for rect in "${E2E_MONITORS[@]}"; do
    want+="monitor $i rect=$(rect_ltrb "$rect") primary=$(( i == 0 ? 1 : 0 ))"$'\n'
    i=$((i + 1))
  done
  got=$(probe monitors | awk '$1 == "monitor" { print $1, $2, $3, $6 }') || fail "winprobe monitors failed"
  [[ $got == "${want%$'\n'}" ]] || fail "Wine sees [$got], wanted [${want%$'\n'}]"
}

# use_layout NAME: the display with that layout, Wine restarted, the root a
# solid colour. Tests of a layout that did not come up are counted as failed.
use_layout() {
  local name=$1
  E2E_SKIP_LAYOUT=""
  IFS=, read -r -a E2E_MONITORS <<< "${E2E_LAYOUTS[$name]}"
  E2E_MONITOR_COUNT=${#E2E_MONITORS[@]}
  echo "== $name layout: ${E2E_LAYOUTS[$name]}"
  wine_server_restart
  display_stop
  if ! display_start "${E2E_LAYOUTS[$name]}" > "$E2E_WORK/logs/display-$name.log" 2>&1; then
    cat "$E2E_WORK/logs/display-$name.log"
    E2E_FAILED=$((E2E_FAILED + 1))
    E2E_FAILED_NAMES+=("layout $name")
    printf 'FAIL layout %s (the display did not start)\n' "$name"
    E2E_SKIP_LAYOUT="the $name display did not start"
    return 0
  fi
  wine_server_restart
  xsetroot -solid "$E2E_ROOT_COLOUR"
  e2e_test "layout $name" test_layout "$name"
}

build_winprobe() {
  WINPROBE="$BUILD/e2e-tools/winprobe.exe"
  cmake -S "$E2E_DIR/tools" -B "$BUILD/e2e-tools" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$REPO/cmake/mingw-w64-x86_64.cmake" > "$E2E_WORK/logs/winprobe-build.log" 2>&1 &&
    cmake --build "$BUILD/e2e-tools" >> "$E2E_WORK/logs/winprobe-build.log" 2>&1 || {
    cat "$E2E_WORK/logs/winprobe-build.log"
    echo "e2e: could not build winprobe" >&2
    exit 2
  }
}

main() {
  local started=$SECONDS
  build_winprobe
  echo "== Wine prefix"
  wine_prefix_create win64 || { echo "e2e: no Wine prefix" >&2; exit 2; }

  echo "== Static checks"
  run "imports of the 64-bit scr" test_imports_system_dlls_only "$SCR64" x86_64-w64-mingw32-objdump
  run "imports of the 32-bit scr" test_imports_system_dlls_only "$SCR32" i686-w64-mingw32-objdump
  run "version resource of the 64-bit scr" test_version_resource "$SCR64"
  run "version resource of the 32-bit scr" test_version_resource "$SCR32"
  run "no version resource when built without" test_no_version_resource "$SCR64_NOVERSION"

  use_layout single
  run "switch /p ends at once" test_switch_ends_at_once /p
  run "switch /P 12 ends at once" test_switch_ends_at_once /P 12
  run "switch /x is unrecognised" test_unrecognised_switch /x
  run "switch -s is unrecognised" test_unrecognised_switch -s
  run "second instance /s does nothing" test_second_instance /s
  run "second instance /c does nothing" test_second_instance /c
  run "second instance /x does nothing" test_second_instance /x
  run "one window on a single monitor" test_window_per_monitor
  run "mouse tolerance on x" test_mouse_tolerance x
  run "mouse tolerance on y" test_mouse_tolerance y
  run "click on the main window ends" test_click_on_main_window_ends
  run "keys that do not end" test_keys_that_do_not_end
  run "key Escape ends" test_key_ends Escape
  run "key Return ends" test_key_ends Return
  run "key a ends" test_key_ends a
  run "snapshot makes the data folder" test_snapshot_single_monitor missing
  run "snapshot uses an existing data folder" test_snapshot_single_monitor existing

  use_layout dual
  run "one window on each of two monitors" test_window_per_monitor
  run "first move on another window" test_first_move_on_another_window
  run "keys on two monitors" test_keys_on_two_monitors
  run "snapshot on two monitors" test_snapshot_two_monitors
  run "snapshot failure" test_snapshot_failure

  use_layout triple
  run "one window on each of three monitors" test_window_per_monitor
  run "picture starts from the screen and changes" test_picture_starts_from_the_screen_and_changes
  run "clicks on other windows hide them" test_click_on_other_windows_hides_them

  echo "== Windows end-to-end: $((SECONDS - started)) s"
  if (( E2E_FAILED > 0 )); then
    printf 'Failed: %s\n' "${E2E_FAILED_NAMES[@]}"
  fi
  echo "$E2E_PASSED passed, $E2E_FAILED failed"
  (( E2E_FAILED == 0 ))
}

main
