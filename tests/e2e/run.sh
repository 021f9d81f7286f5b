#!/usr/bin/env bash
# The end-to-end tests of Parqueta on a real X server (Xorg with the dummy
# driver, switched between one, two and three monitors): the Linux program
# through the x11 driver, Parqueta.scr under Wine through the wine driver;
# the Linux program on a headless sway through the wayland driver, and on a
# headless Mutter (GNOME) through the gnome driver (the X server stays up
# beside them).
# The cases are in tests/e2e/cases/ (how to add one: tests/e2e/lib/harness.sh).
#
#   tests/e2e/run.sh --driver x11|wine|wayland|gnome [--driver ...] [--build-root DIR]
#                    [--x11-tree NAME] [--only REGEX] [--keep] [--list]
#
#   --driver      run the cases on this driver; given twice (or "x11,wine"),
#                 both drivers run one after the other on the same X server
#   --build-root  the folder holding the build trees (default: build): the
#                 x11, wayland and gnome drivers use DIR/release, the wine driver DIR/win64,
#                 DIR/win32 and DIR/win64-noversion
#   --x11-tree    the Linux drivers' build tree under the build root instead of
#                 release (e.g. libcxx, the program built with clang and libc++)
#   --only        only the cases whose names match the extended regex
#   --keep        keep the scratch folder (each case's log and files)
#   --list        list the selected cases and their layouts, run nothing
#
# The last line is "N passed, M failed"; the exit status is 1 when a case
# failed, 2 on a usage or set-up error. E2E_WAIT, E2E_LIMIT and E2E_TRACE=1
# (each case's commands traced into its log) are described in lib/harness.sh.
# shellcheck disable=SC2034  # the variables it sets are read by the sourced files
set -uo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$E2E_DIR/../.." && pwd)

usage() {
  sed -n '/^#   tests/,/^#   --list/p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

drivers=()
build_root=$REPO/build
x11_tree=release
keep=0
list=0
E2E_ONLY=""
while (($# > 0)); do
  case $1 in
    --driver) (($# > 1)) || usage; IFS=, read -r -a more <<< "$2"; drivers+=("${more[@]}"); shift 2 ;;
    --build-root) (($# > 1)) || usage; build_root=$2; shift 2 ;;
    --x11-tree) (($# > 1)) || usage; x11_tree=$2; shift 2 ;;
    --only) (($# > 1)) || usage; E2E_ONLY=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --list) list=1; shift ;;
    *) usage ;;
  esac
done
((${#drivers[@]} > 0)) || usage
for driver in "${drivers[@]}"; do
  [[ -f $E2E_DIR/lib/driver-$driver.sh ]] || { echo "e2e: no driver '$driver'" >&2; exit 2; }
done
build_root=$(cd "$build_root" && pwd) || exit 2

source "$E2E_DIR/lib/harness.sh"
source "$E2E_DIR/lib/display.sh"
for f in "$E2E_DIR"/cases/*.sh; do
  # shellcheck source=/dev/null
  source "$f"
done

if ((list)); then
  for driver in "${drivers[@]}"; do
    E2E_DRIVER=$driver
    for i in "${!E2E_CASE_NAMES[@]}"; do
      e2e_selected "$i" && printf '%s %s %s\n' "$driver" "${E2E_CASE_LAYOUTS[$i]}" "${E2E_CASE_NAMES[$i]}"
    done
  done
  exit 0
fi

E2E_WORK=$(mktemp -d /tmp/parqueta-e2e.XXXXXX)
mkdir -p "$E2E_WORK/cases"
: > "$E2E_WORK/pids"
cleanup() {
  local status=$?
  e2e_end_tracked > /dev/null 2>&1
  display_stop > /dev/null 2>&1
  if ((keep)); then
    echo "e2e: kept $E2E_WORK" >&2
  else
    rm -rf "$E2E_WORK"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=$SECONDS
# One X server for every driver and layout: it switches layouts with RandR.
layouts=()
for layout in "${E2E_LAYOUT_ORDER[@]}"; do layouts+=("${E2E_LAYOUTS[$layout]}"); done
if ! display_start "${layouts[@]}" > "$E2E_WORK/display.log" 2>&1; then
  cat "$E2E_WORK/display.log" >&2
  echo "e2e: the X server did not start" >&2
  exit 2
fi
echo "== X server on $DISPLAY up in $((SECONDS - started)) s"

# Each driver runs in a subshell (the drivers define the same verbs); its
# counts come back through a file.
for driver in "${drivers[@]}"; do
  driver_started=$SECONDS
  (
    source "$E2E_DIR/lib/driver-$driver.sh"
    E2E_PARQUETA=$build_root/$x11_tree/src/platform/linux/parqueta
    # The probe comes from the release tree: the libcxx tree builds none.
    E2E_XPROBE=$build_root/release/tests/e2e/tools/xprobe
    E2E_IDLEPROBE=$build_root/release/tests/e2e/tools/idleprobe
    E2E_BUILD_ROOT=$build_root
    if ! driver_setup; then
      echo "e2e: the $driver driver could not be set up" >&2
      echo "setup" > "$E2E_WORK/result-$driver"
      exit 2
    fi
    e2e_run_all
    driver_teardown
    echo "$E2E_PASSED $E2E_FAILED ${E2E_FAILED_NAMES[*]/#/$driver:}" > "$E2E_WORK/result-$driver"
  )
  echo "== $driver: $((SECONDS - driver_started)) s"
done

passed=0
failed=0
failed_names=()
setup_failed=0
for driver in "${drivers[@]}"; do
  read -r p f names < "$E2E_WORK/result-$driver" 2> /dev/null || { setup_failed=1; continue; }
  [[ $p == setup ]] && { setup_failed=1; continue; }
  passed=$((passed + p))
  failed=$((failed + f))
  [[ -n ${names:-} ]] && failed_names+=("$names")
done
echo "== $((SECONDS - started)) s in all"
((failed == 0)) || echo "failed: ${failed_names[*]}"
echo "$passed passed, $failed failed"
((setup_failed)) && exit 2
((failed == 0))
