#!/usr/bin/env bash
# End-to-end tests of the Linux program, parqueta, on a real X server: Xorg with
# the dummy driver (tests/e2e/lib/display.sh) laid out as one, two or three
# monitors. Input is real X input through XTEST (xdotool); what the program
# shows is read back from the server (xwininfo, xprop and xprobe, a small Xlib
# program beside this script, built here).
#
#   tests/e2e/linux/run.sh PATH_TO_PARQUETA
#
# Needs root or the packages already installed (see ensure_tools below). Every
# process is bounded by a timeout and every wait is a bounded poll; nothing waits
# a fixed time to see whether something happened. A test that needs to know that
# an input did *not* end the saver waits until the saver has painted a few more
# frames: the saver reads all queued input before each frame, so by then the
# input has been handled.
#
# Each test gets its own HOME, XDG_RUNTIME_DIR and XDG_CONFIG_HOME under a
# temporary folder, and an xdg-open first on PATH that only logs what it is
# asked to open. The last line is "N passed, M failed"; the exit status is 1
# when a test failed, 2 on a usage or set-up error. PARQUETA_E2E_KEEP=1 keeps
# the temporary folder (logs, pictures) for a look afterwards;
# PARQUETA_E2E_ONLY=REGEX runs only the tests whose names match.
#
# shellcheck disable=SC2016  # single-quoted $HOME and $T are meant literally
# shellcheck disable=SC2030,SC2031  # each test runs in a subshell on purpose
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/../../.." && pwd)

if (($# != 1)) || [[ ! -x $1 ]]; then
  echo "usage: $0 PATH_TO_PARQUETA" >&2
  exit 2
fi
PARQUETA=$(readlink -f "$1")

# shellcheck source=tests/e2e/lib/display.sh
source "$REPO/tests/e2e/lib/display.sh"

CONVERT=/usr/bin/convert
# Seconds to wait for something that should happen (a window, an exit).
WAIT=${PARQUETA_E2E_WAIT:-10}
# No program under test lives longer than this, whatever a test does.
LIMIT=${PARQUETA_E2E_LIMIT:-60}
# The colour the root window is painted before each test (xsetroot -solid).
BASE=206040

MAIL_LINK='mailto:Parqueta Studio <hello@parqueta.example> ?subject=Parqueta'
WEB_LINK='http://parqueta.example/'

# ---- set-up ---------------------------------------------------------------

ensure_tools() {
  local missing=() tool pkg
  local -A packages=(
    [/usr/lib/xorg/modules/drivers/dummy_drv.so]=xserver-xorg-video-dummy [Xorg]=xserver-xorg-core
    [xdotool]=xdotool [xwininfo]=x11-utils [xprop]=x11-utils [xdpyinfo]=x11-utils
    [xsetroot]=x11-xserver-utils [xrandr]=x11-xserver-utils [/usr/bin/convert]=imagemagick
    [g++]=g++ [/usr/include/X11/Xlib.h]=libx11-dev [pgrep]=procps [timeout]=coreutils
  )
  for tool in "${!packages[@]}"; do
    if [[ $tool == /* ]]; then [[ -e $tool ]] && continue; else command -v "$tool" > /dev/null && continue; fi
    pkg=${packages[$tool]}
    [[ " ${missing[*]} " == *" $pkg "* ]] || missing+=("$pkg")
  done
  ((${#missing[@]} == 0)) && return 0
  # shellcheck source=scripts/lib/deps.sh
  source "$REPO/scripts/lib/deps.sh"
  ensure_packages "${missing[@]}"
}

WORK=""
cleanup() {
  local status=$?
  [[ -n $WORK && -f $WORK/pids ]] && end_processes "$WORK/pids"
  display_stop > /dev/null 2>&1
  if [[ -n $WORK && -d $WORK ]]; then
    if [[ ${PARQUETA_E2E_KEEP:-0} == 1 ]]; then
      echo "kept $WORK" >&2
    else
      rm -rf "$WORK"
    fi
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# end_processes FILE: ends every process listed in FILE (one pid a line): TERM
# first, KILL for any that is still there after two seconds.
end_processes() {
  local file=$1 pid i alive
  [[ -s $file ]] || return 0
  mapfile -t pids < "$file"
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2> /dev/null; done
  for ((i = 0; i < 40; i++)); do
    alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2> /dev/null && alive=1; done
    ((alive)) || break
    sleep 0.05
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2> /dev/null; done
  : > "$file"
}

# ---- bookkeeping ----------------------------------------------------------

PASSED=0
FAILED=0
FAILED_NAMES=()
XFAILED_NAMES=()

fail() {
  printf 'FAILED: %s\n' "$*"
  exit 1
}
note() { printf '%s\n' "$*"; }

# run_test [--xfail WHY] NAME FUNCTION [ARGS...]: runs one test in a subshell
# with its own folders; its output goes to a log that is shown when it fails.
# A test marked --xfail shows a known bug of the program: its failure is
# expected and not counted; if it passes, that counts as a failure, so that the
# mark goes once the bug is fixed.
run_test() {
  local xfail=""
  if [[ $1 == --xfail ]]; then
    xfail=$2
    shift 2
  fi
  local name=$1
  shift
  [[ $name =~ ${PARQUETA_E2E_ONLY:-.} ]] || return 0
  local dir="$WORK/tests/$name" rc=0 started=$SECONDS
  mkdir -p "$dir/home" "$dir/run" "$dir/config"
  chmod 700 "$dir/run"
  : > "$WORK/pids"
  reset_screen
  (
    set -uo pipefail
    T=$dir
    export HOME=$dir/home XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config
    export LINK_LOG=$dir/links.log
    unset XSCREENSAVER_WINDOW
    "$@"
  ) > "$dir/log" 2>&1 || rc=$?
  end_processes "$WORK/pids"
  local took=$((SECONDS - started))
  if [[ -n $xfail ]]; then
    if ((rc != 0)); then
      XFAILED_NAMES+=("$name")
      printf 'XFAIL %s (%ds): known bug: %s\n' "$name" "$took" "$xfail"
      sed 's/^/    | /' "$dir/log"
    else
      FAILED=$((FAILED + 1))
      FAILED_NAMES+=("$name")
      printf 'FAIL %s (%ds): passes now; remove its expected-failure mark\n' "$name" "$took"
    fi
    return
  fi
  if ((rc == 0)); then
    PASSED=$((PASSED + 1))
    printf 'PASS %s (%ds)\n' "$name" "$took"
  else
    FAILED=$((FAILED + 1))
    FAILED_NAMES+=("$name")
    printf 'FAIL %s (%ds)\n' "$name" "$took"
    sed 's/^/    | /' "$dir/log"
  fi
}

# ---- X helpers --------------------------------------------------------------

xprobe() { timeout -k 2 30 "$WORK/xprobe" "$@"; }
xdo() { timeout -k 2 10 xdotool "$@"; }
xprop_() { LC_ALL=C.UTF-8 timeout -k 2 10 xprop "$@"; }
xwininfo_() { LC_ALL=C.UTF-8 timeout -k 2 10 xwininfo "$@"; }

# The screen before each test: the root painted plain, the pointer on the
# primary monitor.
reset_screen() {
  [[ -n ${DISPLAY:-} ]] || return 0
  timeout 10 xsetroot -solid "#$BASE"
  xdo mousemove 500 400
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds, at most SECONDS.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}

# "ID WxH+X+Y mapped|unmapped override|managed INSTANCE/CLASS" for every window
# named Parqueta, in creation order: the first is the main one.
savers() { xprobe savers; }
saver_id() { savers | sed -n "${1}p" | cut -d' ' -f1; }
mapped_savers() { savers | grep -c ' mapped '; }
has_mapped_savers() { [[ $(mapped_savers) == "$1" ]]; }
is_mapped() { savers | grep -q "^$1 .* mapped "; }
is_unmapped() { savers | grep -q "^$1 .* unmapped "; }
focus_is() { [[ $(xprobe focus) == "$1" ]]; }
is_sized() { savers | grep -q "^$1 $2+"; }

# ---- the program under test -----------------------------------------------

# child_of PID: the (first) child process of PID, once it has one.
child_of() {
  local i child=""
  for ((i = 0; i < 100; i++)); do
    child=$(pgrep -P "$1" | head -1)
    [[ -n $child ]] && break
    sleep 0.02
  done
  printf '%s\n' "$child"
}

# start ARGS...: runs parqueta in the background. PQ is its timeout wrapper
# (whose exit status is parqueta's), PQ_PID parqueta itself; its output goes to
# $T/out and $T/err.
start() {
  timeout -k 3 "$LIMIT" "$PARQUETA" "$@" > "$T/out" 2> "$T/err" < /dev/null &
  PQ=$!
  echo "$PQ" >> "$WORK/pids"
  PQ_PID=$(child_of "$PQ")
  [[ -n $PQ_PID ]] || fail "parqueta $* did not start"
  echo "$PQ_PID" >> "$WORK/pids"
}

# run ARGS...: runs parqueta to its end, at most WAIT seconds; STATUS, $T/out, $T/err.
run() {
  STATUS=0
  timeout -k 2 "$WAIT" "$PARQUETA" "$@" > "$T/out" 2> "$T/err" < /dev/null || STATUS=$?
}

running() { kill -0 "$PQ" 2> /dev/null; }
gone() { ! kill -0 "$PQ" 2> /dev/null; }

# start_saver COUNT [ARGS...]: "/s" (or ARGS) until COUNT windows are mapped and
# it paints: from then on its signal handling and grabs are in place.
start_saver() {
  local count=$1
  shift
  (($# > 0)) || set -- /s
  start "$@"
  wait_until "$WAIT" has_mapped_savers "$count" || fail "$count saver windows did not appear; got: $(savers)"
  MAIN=$(saver_id 1)
  xprobe changes "$MAIN" 2 "$WAIT" > /dev/null || fail "the main window does not change"
}

# expect_exit STATUS WHAT: parqueta ends with STATUS after WHAT.
expect_exit() {
  local want=$1 what=$2 got=0
  wait_until "$WAIT" gone || fail "parqueta still runs $WAIT s after $what"
  wait "$PQ" || got=$?
  ((got == want)) || fail "after $what parqueta exited with $got, not $want; stderr: $(cat "$T/err")"
  note "ok: $what ends it with $want"
}

# expect_running WHAT: WHAT did not end the saver. The main window is watched
# until it has changed three more times: the saver handles all queued input
# before it paints, so whatever was sent before has been handled by then.
expect_running() {
  local what=$1 seen=0
  xprobe changes "$MAIN" 3 "$WAIT" > /dev/null || seen=$?
  if ((seen == 3)) || ! running; then fail "$what ended the saver"; fi
  ((seen == 0)) || note "note: the main window did not change three times in $WAIT s"
  note "ok: still running after $what"
}

# pointer X Y: moves the pointer there (one motion event).
pointer() { xdo mousemove "$1" "$2"; }

# ---- command line -----------------------------------------------------------

# Each row: expected status | stdout pattern | stderr pattern | arguments. The
# arguments may start with NODISPLAY (DISPLAY unset) or with NAME=VALUE (put in
# the environment).
test_command_line() {
  local rows=(
    "2||^parqueta: ParamStr\(1\)=/x$|/x"
    "2||^parqueta: ParamStr\(1\)=/unknown$|/unknown"
    "2||^parqueta: unknown option '-bogus'|-bogus"
    "2||^parqueta: -window-id needs a window id|-window-id"
    "2||^parqueta: -window-id: 'nope' is not a window id|-window-id nope"
    "2||^parqueta: -window-id: '0' is not a window id|-window-id 0"
    "2||^parqueta: unexpected argument 'extra' after -root|-root extra"
    "0|^$|^$|/p"
    "0|^$|^$|/P"
    "0|^$|^$|/p 12345"
    "0|^$|^$|NODISPLAY /p"
    "2||^parqueta: XSCREENSAVER_WINDOW: 'junk' is not a window id|XSCREENSAVER_WINDOW=junk -root"
    "0|^Usage: parqueta|^$|--help"
    "1||^parqueta: cannot open the X display|NODISPLAY /s"
  )
  local row want outpat errpat args out err
  for row in "${rows[@]}"; do
    IFS='|' read -r want outpat errpat args <<< "$row"
    local -a argv
    read -r -a argv <<< "$args"
    if [[ ${argv[0]} == NODISPLAY || ${argv[0]} == *=* ]]; then
      (
        if [[ ${argv[0]} == NODISPLAY ]]; then unset DISPLAY; else export "${argv[0]}"; fi
        run "${argv[@]:1}"
        echo "$STATUS" > "$T/status"
      )
      STATUS=$(cat "$T/status")
    else
      run "${argv[@]}"
    fi
    out=$(cat "$T/out")
    err=$(cat "$T/err")
    ((STATUS == want)) || fail "parqueta $args: exit status $STATUS, not $want (stderr: $err)"
    [[ -z $outpat ]] || grep -Eq "$outpat" <<< "$out" || fail "parqueta $args: stdout '$out' does not match $outpat"
    grep -Eq "$errpat" <<< "$err" || fail "parqueta $args: stderr '$err' does not match $errpat"
    [[ $(savers) == "" ]] || fail "parqueta $args left windows: $(savers)"
    note "ok: parqueta $args -> $STATUS"
  done
}

# ---- saver windows ----------------------------------------------------------

# test_windows_cover_monitors LAYOUT: a window per monitor covering it exactly,
# the primary's first; override-redirect, mapped, named and classed; the
# pointer hidden and grabbed with the keyboard, which goes to the last window.
test_windows_cover_monitors() {
  local layout rects=() i line
  layout=$(display_layout_rects "$1")
  IFS=, read -r -a rects <<< "$layout"
  start_saver "${#rects[@]}"
  local -a lines
  mapfile -t lines < <(savers)
  ((${#lines[@]} == ${#rects[@]})) || fail "${#lines[@]} windows for ${#rects[@]} monitors: ${lines[*]}"
  for ((i = 0; i < ${#rects[@]}; i++)); do
    line=${lines[$i]}
    [[ $line == *" ${rects[$i]} mapped override parqueta/Parqueta" ]] ||
      fail "window $((i + 1)) is '$line', not ${rects[$i]} mapped override parqueta/Parqueta"
  done
  local id
  id=$(saver_id 1)
  xprop_ -id "$id" WM_NAME WM_CLASS | tr -d '\n' | grep -q 'WM_NAME(STRING) = "Parqueta"WM_CLASS(STRING) = "parqueta", "Parqueta"' ||
    fail "the main window's WM_NAME and WM_CLASS: $(xprop_ -id "$id" WM_NAME WM_CLASS)"
  local cursor
  cursor=$(xprobe cursor)
  [[ $cursor == blank || $cursor == unknown ]] || fail "the pointer shows: $cursor"
  xprobe grabbed || fail "the keyboard and pointer are not both grabbed"
  focus_is "$(saver_id "${#rects[@]}")" || fail "the keyboard focus is on $(xprobe focus), not the last window"
  [[ -e $XDG_RUNTIME_DIR/parqueta.lock ]] || fail "no lock file in XDG_RUNTIME_DIR"
  note "ok: ${lines[*]}; pointer $cursor; grabs held"
  xdo click 1
  expect_exit 0 "a click on the main window"
  [[ -z $(savers) ]] || fail "windows left after the end: $(savers)"
  ! xprobe grabbed > /dev/null || fail "the grabs outlive the saver"
  [[ $(xprobe cursor) != blank ]] || fail "the pointer stays hidden after the end"
}

# test_starts_from_screen: three monitors, the root plain with the left half of
# each monitor in its own colour. Each window starts from its own monitor's
# part of the screen and changes over time.
test_starts_from_screen() {
  local rects=() colours=(c03030 3050c0 c0a020) i w h x y
  IFS=, read -r -a rects <<< "$(display_layout_rects triple)"
  for ((i = 0; i < 3; i++)); do
    IFS='x+' read -r w h x y <<< "${rects[$i]}"
    xprobe fill "${colours[$i]}" "$x" "$y" $((w / 2)) "$h"
  done
  start_saver 3
  # Past every window's first full paint, which replaces whatever was on the
  # screen: the windows tick in the order they were made, the last one last.
  xprobe changes "$(saver_id 3)" 2 "$WAIT" > /dev/null || fail "window 3 does not change"
  local id left right
  for ((i = 0; i < 3; i++)); do
    IFS='x+' read -r w h x y <<< "${rects[$i]}"
    id=$(saver_id $((i + 1)))
    left=$(xprobe share "$id" "${colours[$i]}" 0 0 $((w / 2)) "$h")
    right=$(xprobe share "$id" "$BASE" $((w / 2)) 0 $((w - w / 2)) "$h")
    note "window $((i + 1)): left half ${left}/1000 #${colours[$i]}, right half ${right}/1000 #$BASE"
    ((left >= 100 && right >= 100)) || fail "window $((i + 1)) did not start from the screen under it"
  done
  for ((i = 1; i <= 3; i++)); do
    xprobe changes "$(saver_id "$i")" 5 "$WAIT" > /dev/null || fail "window $i stopped changing"
  done
  xdo click 1
  expect_exit 0 "a click on the main window"
}

# ---- pointer ---------------------------------------------------------------

# test_pointer_tolerance: the first move only sets the origin, however far; a
# move of 16 px from it on an axis does not end the saver, 17 px does. Rows:
# the within-16 move and the 17 px move, relative to the origin.
test_pointer_tolerance() {
  local rows=("16 0|17 0" "-16 0|-17 0" "0 16|0 17" "0 -16|0 -17" "16 16|17 -16")
  local row within beyond ox=700 oy=300 dx dy
  for row in "${rows[@]}"; do
    IFS='|' read -r within beyond <<< "$row"
    xdo mousemove 500 400
    start_saver 1
    pointer $ox $oy
    expect_running "the first move, 200 px from where the pointer was"
    read -r dx dy <<< "$within"
    pointer $((ox + dx)) $((oy + dy))
    expect_running "a move by $within from the origin"
    read -r dx dy <<< "$beyond"
    pointer $((ox + dx)) $((oy + dy))
    expect_exit 0 "a move by $beyond from the origin"
  done
}

# test_first_move_on_other_window: two monitors. The second window's first
# move sets its own origin, however far from the main window's.
test_first_move_on_other_window() {
  start_saver 2
  pointer 1500 400
  expect_running "the first move onto the second window"
  pointer 1516 384
  expect_running "a move by 16,-16 on the second window"
  pointer 1500 417
  expect_exit 0 "a move by 0,17 on the second window"
}

# ---- clicks -------------------------------------------------------------------

test_buttons_end() {
  local button
  for button in 1 2 3; do
    start_saver 1
    xdo click "$button"
    expect_exit 0 "button $button on the main window"
  done
}

# test_clicks_hide_other_windows: three monitors. A click hides the window it
# lands on, the pointer stays hidden, the saver goes on; a click on the main
# window ends it.
test_clicks_hide_other_windows() {
  xdo mousemove 2100 200
  start_saver 3
  local second third
  second=$(saver_id 2)
  third=$(saver_id 3)
  xdo click 1
  wait_until "$WAIT" is_unmapped "$third" || fail "a click on the third window did not hide it: $(savers)"
  expect_running "a click on the third window"
  pointer 1400 400
  xdo click 1
  wait_until "$WAIT" is_unmapped "$second" || fail "a click on the second window did not hide it: $(savers)"
  expect_running "a click on the second window"
  is_mapped "$MAIN" || fail "the main window went: $(savers)"
  local cursor
  cursor=$(xprobe cursor)
  [[ $cursor == blank || $cursor == unknown ]] || fail "over a hidden window the pointer shows: $cursor"
  pointer 500 400
  expect_running "the first move onto the main window"
  xdo click 1
  expect_exit 0 "a click on the main window"
}

# test_primary_window_is_main: two monitors with the second one primary: its
# window is made first and is the main one.
test_primary_window_is_main() {
  timeout 10 xrandr --output DUMMY1 --primary > /dev/null 2>&1 || true
  wait_until "$WAIT" bash -c 'xrandr --listmonitors | grep -q "+\*DUMMY1"' || fail "DUMMY1 did not become primary"
  start_saver 2
  local lines
  lines=$(savers)
  [[ $(sed -n 1p <<< "$lines") == *" 1024x768+1024+0 mapped "* ]] || fail "the first window is not on the primary monitor: $lines"
  local other
  other=$(saver_id 2)
  [[ $(sed -n 2p <<< "$lines") == *" 1024x768+0+0 mapped "* ]] || fail "the second window: $lines"
  xdo click 1
  wait_until "$WAIT" is_unmapped "$other" || fail "a click on the non-primary window did not hide it"
  expect_running "a click on the non-primary monitor's window"
  pointer 1500 400
  xdo click 1
  expect_exit 0 "a click on the primary monitor's window"
  timeout 10 xrandr --output DUMMY0 --primary > /dev/null 2>&1 || true
}

# ---- keys -------------------------------------------------------------------

test_keys_end() {
  local key
  for key in a Escape Return space; do
    start_saver 1
    xdo key "$key"
    expect_exit 0 "the key $key"
  done
}

# Keys that type nothing, Tab, Alt+key and the wheel leave the saver running.
test_inputs_that_do_not_end() {
  start_saver 1
  local key
  for key in Shift_L Control_L Tab shift+Tab F1 Left alt+a; do
    xdo key "$key"
    expect_running "the key $key"
  done
  for key in 4 5; do
    xdo click "$key"
    expect_running "the wheel (button $key)"
  done
  xdo key a
  expect_exit 0 "the key a"
}

# test_keys_follow_focus: two monitors. The first key closes the window shown
# last, which has the focus; the focus moves to the main one; the next key ends.
test_keys_follow_focus() {
  start_saver 2
  local second
  second=$(saver_id 2)
  focus_is "$second" || fail "the focus starts on $(xprobe focus), not the last window $second"
  xdo key a
  wait_until "$WAIT" is_unmapped "$second" || fail "the first key did not hide the last window: $(savers)"
  expect_running "the first key"
  wait_until "$WAIT" focus_is "$MAIN" || fail "the focus did not move to the main window"
  xdo key b
  expect_exit 0 "the second key"
}

# test_focus_skips_hidden_windows: three monitors. With the middle window
# hidden by a click, closing the last one gives the focus to the main window.
test_focus_skips_hidden_windows() {
  xdo mousemove 1400 400
  start_saver 3
  local second third
  second=$(saver_id 2)
  third=$(saver_id 3)
  xdo click 1
  wait_until "$WAIT" is_unmapped "$second" || fail "the click did not hide the middle window"
  expect_running "a click on the middle window"
  focus_is "$third" || fail "the focus left the last window: $(xprobe focus)"
  xdo key a
  wait_until "$WAIT" is_unmapped "$third" || fail "the key did not hide the last window"
  expect_running "a key on the last window"
  wait_until "$WAIT" focus_is "$MAIN" || fail "the focus went to $(xprobe focus), not the main window"
  xdo key a
  expect_exit 0 "a key on the main window"
}

# ---- signals and single instance ----------------------------------------------

test_signals_end_cleanly() {
  local signal
  for signal in TERM INT; do
    start_saver 1
    kill -"$signal" "$PQ_PID"
    expect_exit 0 "SIG$signal"
    [[ -z $(savers) ]] || fail "windows left after SIG$signal: $(savers)"
    ! xprobe grabbed > /dev/null || fail "the grabs outlive the saver"
  done
}

about_window() { xwininfo_ -root -children | awk '/"Parqueta Screensaver"/ {print $1; exit}'; }
has_about_window() { [[ -n $(about_window) ]]; }
about_count() { xwininfo_ -root -children | grep -c '"Parqueta Screensaver"'; }

# A second "/s" or "/c" ends at once, with 0, showing nothing, whichever of the
# saver and the About box runs.
test_single_instance() {
  local first second
  for first in /s /c; do
    if [[ $first == /s ]]; then
      start_saver 1
    else
      start_about /c
    fi
    for second in /s /c; do
      run "$second"
      ((STATUS == 0)) || fail "a second $second while $first runs: exit $STATUS"
      [[ -z $(cat "$T/out" "$T/err") ]] || fail "a second $second said: $(cat "$T/out" "$T/err")"
      [[ $(mapped_savers) == "$([[ $first == /s ]] && echo 1 || echo 0)" ]] || fail "a second $second showed windows: $(savers)"
      [[ $(about_count) == "$([[ $first == /c ]] && echo 1 || echo 0)" ]] || fail "a second $second showed an About box"
      running || fail "the first $first ended"
      note "ok: $second while $first runs exits 0 at once"
    done
    if [[ $first == /s ]]; then
      xdo click 1
      expect_exit 0 "a click"
    else
      xdo key Return
      expect_exit 0 "Return on Close"
    fi
  done
}

# hold_grabs: another client takes the keyboard and pointer and keeps them
# until the test ends.
hold_grabs() {
  timeout -k 2 "$LIMIT" "$WORK/xprobe" hold-grabs > "$T/holder" 2>&1 &
  echo "$!" >> "$WORK/pids"
  child_of "$!" >> "$WORK/pids"
  wait_until "$WAIT" grep -q held "$T/holder" || fail "could not take the grabs: $(cat "$T/holder")"
}

# With the grabs held elsewhere for good, the saver says so and runs anyway.
test_saver_without_grabs() {
  hold_grabs
  start_saver 1
  wait_until "$WAIT" grep -q "^parqueta: could not grab the keyboard and pointer" "$T/err" ||
    fail "no word about the grabs on stderr: $(cat "$T/err")"
  expect_running "failing to grab"
  kill -TERM "$PQ_PID"
  expect_exit 0 "SIGTERM"
}

# SIGTERM while the saver is still starting: its window is up and it is trying
# for the grabs another client holds (it tries for about a second).
test_sigterm_while_starting() {
  hold_grabs
  start /s
  timeout -k 2 "$WAIT" "$WORK/xprobe" wait-mapped 1 "$WAIT" || fail "no saver window"
  kill -TERM "$PQ_PID"
  expect_exit 0 "SIGTERM while starting"
}

# A killed instance leaves its lock file but never blocks the next one.
test_recovery_after_kill() {
  start_saver 1
  kill -KILL "$PQ_PID"
  expect_exit 137 "kill -9"
  wait_until "$WAIT" bash -c '[[ -z $("$0" savers) ]]' "$WORK/xprobe" || fail "the killed saver's windows stay"
  [[ -e $XDG_RUNTIME_DIR/parqueta.lock ]] || note "note: no lock file left behind"
  start_saver 1
  xprobe grabbed > /dev/null || fail "the new saver does not hold the grabs"
  xdo click 1
  expect_exit 0 "a click on the new saver"
}

# ---- snapshots ----------------------------------------------------------------

line_count_is() { [[ $(wc -l < "$1") -eq $2 ]]; }

# check_picture FILE W H COLOUR: a valid W x H PNG with at least a tenth of its
# pixels in COLOUR (the screen it started from).
check_picture() {
  local file=$1 w=$2 h=$3 colour=$4 info count
  [[ $(head -c 8 "$file" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$file is not a PNG"
  info=$("$CONVERT" "$file" -format '%m %w %h' info: 2>&1) || fail "$file does not decode: $info"
  [[ $info == "PNG $w $h" ]] || fail "$file is '$info', not PNG $w $h"
  count=$("$CONVERT" "$file" -format %c histogram:info:- | awk -v c="#${colour^^}" 'index($0, c) {print $1+0; exit}')
  ((${count:-0} * 10 >= w * h)) || fail "$file has ${count:-0} pixels of #$colour: not the picture from the screen"
  note "ok: $file is a $w x $h PNG, ${count} pixels #$colour"
}

# One row: where user-dirs.dirs goes ("none", "config" for $XDG_CONFIG_HOME,
# "home" for ~/.config with XDG_CONFIG_HOME unset) | its XDG_PICTURES_DIR line |
# the folder expected, under which Parqueta/ is made.
test_snapshot_folder() {
  local rows=(
    'config|XDG_PICTURES_DIR="$HOME/Bilder"|$HOME/Bilder'
    'config|XDG_PICTURES_DIR="$T/elsewhere/Shots"|$T/elsewhere/Shots'
    'none||$HOME/Pictures'
    'config|XDG_DOCUMENTS_DIR="$HOME/Docs"|$HOME/Pictures'
    'home|XDG_PICTURES_DIR="$HOME/Img"|$HOME/Img'
  )
  local row where line expected n=0
  for row in "${rows[@]}"; do
    n=$((n + 1))
    IFS='|' read -r where line expected <<< "$row"
    export HOME=$T/home$n XDG_CONFIG_HOME=$T/config$n
    mkdir -p "$HOME" "$XDG_CONFIG_HOME"
    line=${line//'$T'/$T}
    expected=${expected//'$T'/$T}
    expected=${expected//'$HOME'/$HOME}
    case $where in
      config) printf '# written by the test\n%s\n' "$line" > "$XDG_CONFIG_HOME/user-dirs.dirs" ;;
      home)
        unset XDG_CONFIG_HOME
        mkdir -p "$HOME/.config"
        printf '%s\n' "$line" > "$HOME/.config/user-dirs.dirs"
        ;;
    esac
    start_saver 1
    xdo key space
    expect_exit 0 "space"
    local out files
    out=$(cat "$T/out")
    [[ $out =~ ^Pic\ saved\ as\ (.*/Pic[0-9]{17}\.png)$ ]] || fail "stdout is '$out'"
    [[ ${BASH_REMATCH[1]} == "$expected/Parqueta/Pic"* ]] || fail "saved as ${BASH_REMATCH[1]}, not under $expected/Parqueta"
    mapfile -t files < <(find "$T" -type f \( -name 'Pic*' -o -name '.Pic*' \))
    [[ ${files[*]} == "${BASH_REMATCH[1]}" ]] || fail "files made: ${files[*]:-none}"
    check_picture "${BASH_REMATCH[1]}" 1024 768 "$BASE"
    [[ -z $(cat "$T/err") ]] || fail "stderr: $(cat "$T/err")"
    rm -f "${BASH_REMATCH[1]}"
  done
}

# test_snapshot_per_monitor: three monitors, space on each window in turn (the
# focused one, last first): each saves a picture of its own monitor's size and
# content and closes its window; the main one's ends the saver.
test_snapshot_per_monitor() {
  local rects=() colours=(c03030 3050c0 c0a020) i w h x y
  IFS=, read -r -a rects <<< "$(display_layout_rects triple)"
  for ((i = 0; i < 3; i++)); do
    IFS='x+' read -r w h x y <<< "${rects[$i]}"
    xprobe fill "${colours[$i]}" "$x" "$y" "$w" "$h"
  done
  start_saver 3
  local lines=()
  for ((i = 3; i >= 1; i--)); do
    xprobe changes "$(saver_id "$i")" 2 "$WAIT" > /dev/null || fail "window $i does not change"
    xdo key space
    if ((i > 1)); then
      wait_until "$WAIT" is_unmapped "$(saver_id "$i")" || fail "space did not hide window $i"
      wait_until "$WAIT" line_count_is "$T/out" $((4 - i)) || fail "messages: $(cat "$T/out")"
      expect_running "space on window $i"
    fi
  done
  expect_exit 0 "space on the main window"
  mapfile -t lines < "$T/out"
  ((${#lines[@]} == 3)) || fail "messages: ${lines[*]}"
  for ((i = 0; i < 3; i++)); do
    [[ ${lines[$i]} =~ ^Pic\ saved\ as\ ($HOME/Pictures/Parqueta/Pic[0-9]{17}\.png)$ ]] || fail "message '${lines[$i]}'"
    IFS='x+' read -r w h x y <<< "${rects[$((2 - i))]}"
    check_picture "${BASH_REMATCH[1]}" "$w" "$h" "${colours[$((2 - i))]}"
  done
  (($(find "$HOME/Pictures/Parqueta" -type f | wc -l) == 3)) || fail "files: $(ls -a "$HOME/Pictures/Parqueta")"
}

# test_snapshot_failure: two monitors, the pictures folder under a plain file:
# space on the second window says which file failed and why, makes no file,
# and the saver goes on.
test_snapshot_failure() {
  : > "$HOME/blocker"
  printf 'XDG_PICTURES_DIR="$HOME/blocker/Pics"\n' > "$XDG_CONFIG_HOME/user-dirs.dirs"
  start_saver 2
  local second
  second=$(saver_id 2)
  xdo key space
  wait_until "$WAIT" is_unmapped "$second" || fail "space did not hide the second window"
  wait_until "$WAIT" grep -q . "$T/err" || fail "nothing on stderr"
  local err
  err=$(cat "$T/err")
  note "stderr: $err"
  grep -Eq "^parqueta: .*$HOME/blocker/Pics/Parqueta/Pic[0-9]{17}\.png'?: [^ ].*" <<< "$err" ||
    fail "stderr does not name the file and a reason: $err"
  [[ -z $(cat "$T/out") ]] || fail "stdout: $(cat "$T/out")"
  expect_running "a failed snapshot"
  [[ -z $(find "$T" -type f \( -name 'Pic*' -o -name '.Pic*' \)) ]] || fail "files made: $(find "$T" -name '*Pic*')"
  xdo key a
  expect_exit 0 "a key on the main window"
}

# ---- drawing into other windows ------------------------------------------------

# target_window COLOUR: a plain 400x300 window at 40,40 from xprobe; TARGET is
# its id, TARGET_PID the probe that owns it (the signals go to it, not to its
# timeout wrapper).
target_window() {
  timeout -k 2 "$LIMIT" "$WORK/xprobe" window 400 300 "$1" > "$T/target" 2> "$T/target.err" &
  echo "$!" >> "$WORK/pids"
  TARGET_PID=$(child_of "$!")
  [[ -n $TARGET_PID ]] || fail "xprobe window did not start"
  echo "$TARGET_PID" >> "$WORK/pids"
  wait_until "$WAIT" grep -q '^0x' "$T/target" || fail "no target window: $(cat "$T/target.err")"
  TARGET=$(head -1 "$T/target")
}

# expect_drawing_into WINDOW COLOUR: parqueta paints WINDOW, starting from its
# COLOUR.
expect_drawing_into() {
  local window=$1 colour=$2 share
  xprobe changes "$window" 2 "$WAIT" > /dev/null || fail "$window does not change"
  share=$(xprobe share "$window" "$colour")
  ((share >= 100)) || fail "$window has ${share}/1000 of its colour: it did not start from what it showed"
  xprobe changes "$window" 5 "$WAIT" > /dev/null || fail "$window stopped changing"
  note "ok: $window changes, started from #$colour (${share}/1000 still)"
}

# The root outside the target window stays as it was.
expect_root_untouched() {
  local share
  share=$(xprobe share root "$BASE" 600 400 300 300)
  ((share == 1000)) || fail "the root outside the window changed (${share}/1000 #$BASE)"
}

# test_window_id ID_FORM END: draws into the test's window given in hex or
# decimal; ends on SIGTERM, on SIGINT, or when the window is destroyed (END =
# destroy), or is exposed and destroyed in one go (END = expose-destroy).
test_window_id() {
  local form=$1 end=$2 id
  target_window 336699
  id=$TARGET
  [[ $form == decimal ]] && id=$((TARGET))
  start -window-id "$id"
  expect_drawing_into "$TARGET" 336699
  expect_root_untouched
  [[ -z $(savers) ]] || fail "parqueta made windows of its own: $(savers)"
  case $end in
    TERM | INT)
      kill -"$end" "$PQ_PID"
      expect_exit 0 "SIG$end"
      ;;
    destroy)
      kill -USR1 "$TARGET_PID"
      wait_until "$WAIT" grep -q destroyed "$T/target" || fail "the window was not destroyed"
      expect_exit 0 "the window's destruction"
      ;;
    expose-destroy)
      kill -USR2 "$TARGET_PID"
      wait_until "$WAIT" grep -q destroyed "$T/target" || fail "the window was not destroyed"
      expect_exit 0 "an exposure and the window's destruction"
      ;;
  esac
  [[ -z $(cat "$T/err") ]] || fail "stderr: $(cat "$T/err")"
}

test_window_id_missing() {
  target_window 336699
  kill -USR1 "$TARGET_PID"
  wait_until "$WAIT" grep -q destroyed "$T/target" || fail "the window was not destroyed"
  run -window-id "$TARGET"
  ((STATUS == 1)) || fail "-window-id of a destroyed window: exit $STATUS"
  grep -q "^parqueta: there is no window $TARGET" "$T/err" || fail "stderr: $(cat "$T/err")"
}

test_xscreensaver_window() {
  target_window 336699
  export XSCREENSAVER_WINDOW=$TARGET
  start -root
  expect_drawing_into "$TARGET" 336699
  expect_root_untouched
  kill -TERM "$PQ_PID"
  expect_exit 0 "SIGTERM"
}

test_root() {
  start -root
  expect_drawing_into root "$BASE"
  [[ -z $(savers) ]] || fail "parqueta made windows of its own: $(savers)"
  kill -TERM "$PQ_PID"
  expect_exit 0 "SIGTERM"
}

# -window: its own managed, resizable window, painted; it ends on SIGTERM, on
# WM_DELETE_WINDOW, or (END = destroy) when another client destroys it.
# Its picture starts black, and some random set-ups (pens that AND or do
# nothing) leave black as it is for a long time; every size gets a new set-up,
# so the window is resized until one of them shows.
test_own_window() {
  local end=$1
  start -window
  wait_until "$WAIT" has_mapped_savers 1 || fail "no window: $(savers)"
  local id size painted=0
  id=$(saver_id 1)
  [[ $(savers) == "$id 960x600+0+0 mapped managed parqueta/Parqueta" ]] || fail "the window: $(savers)"
  for size in 960x600 500x400 720x480 640x360 800x500; do
    if [[ $size != 960x600 ]]; then
      xdo windowsize "$id" "${size%x*}" "${size#*x}"
      wait_until "$WAIT" is_sized "$id" "$size" || fail "not resized to $size: $(savers)"
    fi
    xprobe changes "$id" 3 3 > /dev/null && painted=1
    running || fail "a resize to $size ended it"
    ((painted)) && [[ $size != 960x600 ]] && break
  done
  ((painted)) || fail "the window never changed, whatever its size"
  note "ok: painted, resized to $size"
  case $end in
    TERM)
      kill -TERM "$PQ_PID"
      expect_exit 0 "SIGTERM"
      ;;
    delete)
      xprobe delete "$id" || fail "could not send WM_DELETE_WINDOW"
      expect_exit 0 "WM_DELETE_WINDOW"
      ;;
    destroy)
      xdo windowclose "$id"
      expect_exit 0 "the window's destruction by another client"
      ;;
  esac
  [[ -z $(cat "$T/err") ]] || fail "stderr: $(cat "$T/err")"
}

# ---- About box ---------------------------------------------------------------

# start_about: "/c" until its window is there with the keyboard focus; ABOUT is
# its top-level window.
start_about() {
  start "$@"
  wait_until "$WAIT" has_about_window || fail "no About window"
  ABOUT=$(about_window)
  wait_until "$WAIT" focus_is "$ABOUT" || fail "the About window does not get the keyboard focus"
}

about_focus() { xprop_ -id "$ABOUT" -notype _PARQUETA_FOCUS | sed -n 's/^_PARQUETA_FOCUS = "\(.*\)"$/\1/p'; }
about_focus_is() { [[ $(about_focus) == "$1" ]]; }
# The child window of the box whose WM_CLASS instance is NAME.
control() { xwininfo_ -id "$ABOUT" -tree | awk -v n="(\"$1\"" 'index($0, n) {print $1; exit}'; }

# click_control NAME: a left click in the middle of that control.
click_control() {
  local id x y w h
  id=$(control "$1")
  [[ -n $id ]] || fail "no control $1"
  read -r x y w h < <(xwininfo_ -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}')
  xdo mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

test_about_texts() {
  start_about
  [[ $(xprop_ -id "$ABOUT" -notype WM_NAME _NET_WM_NAME WM_CLASS | tr '\n' '|') == \
    'WM_NAME = "Parqueta Screensaver"|_NET_WM_NAME = "Parqueta Screensaver"|WM_CLASS = "parqueta", "Parqueta"|' ]] ||
    fail "the top-level window: $(xprop_ -id "$ABOUT" WM_NAME _NET_WM_NAME WM_CLASS)"
  local rows=(
    "Label1|Parqueta Studio Screensavers"
    "Label2|Parqueta by Parqueta Studio"
    "LabelCopyright|Copyright © 2026 Parqueta Studio"
    "LabelVersionMessage|Version 1.1 Release 1.1"
    "LabelContact|You can email me with any comments or questions at:"
    "EditEmail|hello@parqueta.example"
    "EditWeb|http://parqueta.example/"
    "ButtonClose|Close"
  )
  local row name text id got
  for row in "${rows[@]}"; do
    IFS='|' read -r name text <<< "$row"
    id=$(control "$name")
    [[ -n $id ]] || fail "no child window of class $name: $(xwininfo_ -id "$ABOUT" -tree)"
    got=$(xprop_ -id "$id" -notype WM_NAME _NET_WM_NAME | tr '\n' '|')
    [[ $got == "WM_NAME = \"$text\"|_NET_WM_NAME = \"$text\"|" ]] || fail "$name says $got, not \"$text\""
    xwininfo_ -id "$ABOUT" -tree | grep -qF "$id \"$text\": (\"$name\" \"Parqueta\")" ||
      fail "$name is not shown in the window tree with its text"
  done
  note "ok: all texts"
  about_focus_is ButtonClose || fail "the focus starts on $(about_focus), not ButtonClose"
  # Centred on the primary monitor.
  local geometry
  geometry=$(xwininfo_ -id "$ABOUT" | awk '/-geometry/ {print $2}')
  [[ $geometry =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "geometry $geometry"
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  ((w == 437 && (x - (1024 - w) / 2) ** 2 <= 1 && (y - (768 - h) / 2) ** 2 <= 1)) ||
    fail "the box is at $geometry, not 437 wide and centred on the 1024x768 monitor"
  xdo key Return
  expect_exit 0 "Return on Close"
}

# Tab goes round EditEmail, EditWeb, Close, Shift+Tab back; Escape does nothing.
test_about_tab_order() {
  start_about
  local expected key
  for expected in EditEmail EditWeb ButtonClose EditEmail; do
    xdo key Tab
    wait_until "$WAIT" about_focus_is "$expected" || fail "Tab gave the focus to $(about_focus), not $expected"
  done
  for expected in ButtonClose EditWeb; do
    xdo key shift+Tab
    wait_until "$WAIT" about_focus_is "$expected" || fail "Shift+Tab gave $(about_focus), not $expected"
  done
  # Escape, then Tab: once the Tab has been handled, so has the Escape.
  for key in Escape Escape; do
    xdo key "$key"
  done
  xdo key Tab
  wait_until "$WAIT" about_focus_is ButtonClose || fail "after Escape and Tab the focus is $(about_focus)"
  running || fail "Escape closed the box"
  has_about_window || fail "the About window went"
  [[ ! -s $LINK_LOG ]] || fail "something was opened: $(cat "$LINK_LOG")"
  note "ok: Escape does nothing"
  xdo key space
  expect_exit 0 "space on Close"
}

# Enter or space on Close, a click on it, or the window manager's close,
# closes the box with 0.
test_about_close() {
  local how
  for how in Return space KP_Enter click wm-delete; do
    start_about
    case $how in
      click) click_control ButtonClose ;;
      wm-delete) xprobe delete "$ABOUT" || fail "could not send WM_DELETE_WINDOW" ;;
      *) xdo key "$how" ;;
    esac
    expect_exit 0 "$how on Close"
    [[ ! -s $LINK_LOG ]] || fail "$how on Close opened: $(cat "$LINK_LOG")"
  done
}

# link_count_is N: the xdg-open stand-in has logged N lines.
link_count_is() { [[ $(wc -l < "$LINK_LOG" 2> /dev/null || echo 0) -eq $1 ]]; }

# The links open with xdg-open, each as one argument: by a click, and by Enter
# when focused (on its release).
test_about_links() {
  : > "$LINK_LOG"
  start_about
  local steps=(
    "click EditEmail|$MAIL_LINK"
    "click EditWeb|$WEB_LINK"
    "key Return|$WEB_LINK"
    "key shift+Tab|"
    "key Return|$MAIL_LINK"
  )
  local step action link expected=()
  for step in "${steps[@]}"; do
    IFS='|' read -r action link <<< "$step"
    case $action in
      click\ *) click_control "${action#click }" ;;
      key\ *) xdo key "${action#key }" ;;
    esac
    if [[ -n $link ]]; then
      expected+=("$link")
      wait_until "$WAIT" link_count_is "${#expected[@]}" || fail "after '$action' the log has: $(cat "$LINK_LOG")"
    fi
  done
  local logged
  mapfile -t logged < "$LINK_LOG"
  local i
  for ((i = 0; i < ${#expected[@]}; i++)); do
    [[ ${logged[$i]} == "${expected[$i]}" ]] || fail "opened '${logged[$i]}', not '${expected[$i]}'"
  done
  note "ok: opened ${#logged[@]} links: ${logged[*]}"
  running || fail "opening a link closed the box"
  xdo key Tab Tab
  wait_until "$WAIT" about_focus_is ButtonClose || fail "focus $(about_focus)"
  xdo key Return
  expect_exit 0 "Return on Close"
  link_count_is "${#expected[@]}" || fail "more was opened: $(cat "$LINK_LOG")"
}

# ---- main ------------------------------------------------------------------------

ensure_tools || exit 2
WORK=$(mktemp -d /tmp/parqueta-e2e-linux.XXXXXX)
: > "$WORK/pids"
mkdir -p "$WORK/bin" "$WORK/tests"

probe_flags=()
[[ -e /usr/include/X11/extensions/Xfixes.h ]] && probe_flags=(-DXPROBE_XFIXES -lXfixes)
if ! g++ -std=c++20 -O1 -Wall -o "$WORK/xprobe" "$HERE/xprobe.cpp" "${probe_flags[@]}" -lX11; then
  echo "cannot build xprobe" >&2
  exit 2
fi
# The stand-in opener: every argument on its own line.
cat > "$WORK/bin/xdg-open" << 'EOF'
#!/bin/sh
for argument in "$@"; do printf '%s\n' "$argument"; done >> "${LINK_LOG:-/dev/null}"
EOF
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"
unset XSCREENSAVER_WINDOW

begin_layout() {
  display_stop > /dev/null 2>&1
  echo "== $1"
  display_start "$1" || {
    echo "cannot start the $1 display" >&2
    exit 2
  }
}

STARTED=$SECONDS

begin_layout single
run_test command_line test_command_line
run_test windows_single test_windows_cover_monitors single
run_test pointer_tolerance test_pointer_tolerance
run_test buttons_end test_buttons_end
run_test keys_end test_keys_end
run_test inputs_that_do_not_end test_inputs_that_do_not_end
run_test signals_end_cleanly test_signals_end_cleanly
run_test saver_without_grabs test_saver_without_grabs
run_test sigterm_while_starting test_sigterm_while_starting
run_test single_instance test_single_instance
run_test recovery_after_kill test_recovery_after_kill
run_test snapshot_folder test_snapshot_folder
run_test window_id_hex_sigterm test_window_id hex TERM
run_test window_id_decimal_sigint test_window_id decimal INT
run_test window_id_destroyed test_window_id hex destroy
run_test window_id_exposed_and_destroyed test_window_id decimal expose-destroy
run_test window_id_missing test_window_id_missing
run_test xscreensaver_window test_xscreensaver_window
run_test root test_root
run_test own_window_sigterm test_own_window TERM
run_test own_window_wm_delete test_own_window delete
run_test own_window_destroyed test_own_window destroy
run_test about_texts test_about_texts
run_test about_tab_order test_about_tab_order
run_test about_close test_about_close
run_test about_links test_about_links

begin_layout dual
run_test windows_dual test_windows_cover_monitors dual
run_test first_move_on_other_window test_first_move_on_other_window
run_test keys_follow_focus test_keys_follow_focus
run_test snapshot_failure test_snapshot_failure
run_test primary_window_is_main test_primary_window_is_main

begin_layout triple
run_test windows_triple test_windows_cover_monitors triple
run_test starts_from_screen test_starts_from_screen
run_test clicks_hide_other_windows test_clicks_hide_other_windows
run_test focus_skips_hidden_windows test_focus_skips_hidden_windows
run_test snapshot_per_monitor test_snapshot_per_monitor

display_stop > /dev/null 2>&1
echo "== $((SECONDS - STARTED)) s"
((${#XFAILED_NAMES[@]} == 0)) || echo "expected failures (known bugs): ${XFAILED_NAMES[*]}"
((FAILED == 0)) || echo "failed: ${FAILED_NAMES[*]}"
echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
