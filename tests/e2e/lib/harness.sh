# shellcheck shell=bash
# shellcheck disable=SC2034  # its variables are read by the cases and the other files
# The end-to-end harness: registering cases, running each one fresh, bounded
# waits, and the PASS/FAIL bookkeeping. The platform is a driver
# (lib/driver-x11.sh, lib/driver-wine.sh, lib/driver-wayland.sh,
# lib/driver-gnome.sh) with the same verbs on each; the
# runner is tests/e2e/run.sh.
#
# How to add a case
#   1. Pick the file in tests/e2e/cases/ for its concern (run.sh sources every
#      cases/*.sh; a new concern gets a new file). Write a function that uses
#      only the driver's verbs and the harness's helpers, e.g.
#
#        # A click on the main window ends the saver.
#        case_click_ends() {
#          saver_show 1                      # starts "/s", waits for 1 window
#          click 1
#          expect_ended 0 "a click on the main window"
#        }
#
#      The verbs, the same in both drivers (each driver file explains them):
#        the program: saver_start [ARGS], saver_show COUNT [ARGS], saver_run
#          ARGS (to its end; STATUS), running, expect_running WHAT,
#          expect_ended STATUS WHAT, expect_quiet WHAT, expect_error_message
#        its windows: saver_windows ("ID WxH+X+Y mapped|unmapped ...", main
#          first), saver_window N, window_mapped ID, window_unmapped ID,
#          has_mapped_savers N, program_windows, focused_window, focus_is ID,
#          expect_saver_windows_look, expect_saver_gone, expect_pointer_hidden,
#          expect_monitors_seen
#        the monitors: displays_change_to RECTS (the saver told as its
#          platform tells it), expect_input_with_saver WHAT
#        input and output: pointer_move X Y, click [BUTTON], type_key KEY...,
#          screenshot FILE
#        snapshots: snapshot_files, has_snapshots N, the_snapshot,
#          expect_saved_message FILE, expect_snapshot_picture FILE W H,
#          block_snapshot_folder, expect_snapshot_failure_said,
#          expect_no_snapshot_made
#        the About box: about_start [ARGS], about_focus, about_focus_is NAME,
#          about_click NAME, about_double_click NAME, about_close_window,
#          about_count, expect_about_gone, opened_links
#   2. Register it under the function:
#        e2e_case [--layout single|dual|triple] [--on x11|wine|wayland|gnome|x11,wine]
#                 NAME FUNCTION [ARGS...]
#      Without --on it runs on every driver: write a behaviour the platforms
#      share once, and give only what truly differs to --on (a comma-separated
#      list of drivers for a case whose verbs some driver lacks, e.g. the
#      About box or the keyboard focus on Wayland). The layout
#      (default single) is the monitors the display has while it runs.
#   3. Run it alone: tests/e2e/run.sh --driver x11 --only 'NAME'
#
# Each case runs in a subshell with its own scratch folder $T (kept with
# --keep), HOME=$T/home, XDG_RUNTIME_DIR (mode 700), XDG_CONFIG_HOME,
# XDG_DATA_HOME and XDG_CACHE_HOME under it, E2E_DAY_AT_START (yyyymmdd),
# the root window painted E2E_ROOT_COLOUR and the pointer at 500,400. E2E_MONITORS
# and E2E_MONITOR_COUNT describe the layout. `fail MESSAGE` ends it as
# failed; `note MESSAGE` only logs; `problem MESSAGE` notes a failure and
# goes on (the case fails at its end). Its output is shown when it fails.
# Whatever it started (e2e_track) is ended afterwards. Every wait is bounded
# (wait_until).

# Seconds a case waits for something that should happen (a window, an exit).
E2E_WAIT=${E2E_WAIT:-20}
# No program under test lives longer than this, whatever a case does.
E2E_LIMIT=${E2E_LIMIT:-90}
# The colour the root window is painted before each case, RRGGBB.
E2E_ROOT_COLOUR=${E2E_ROOT_COLOUR:-206040}

# Monitor layouts, WxH+X+Y each, the first one primary at 0,0.
declare -A E2E_LAYOUTS=(
  [single]="1024x768+0+0"
  [dual]="1024x768+0+0,800x600+1024+100"
  [triple]="1024x768+0+0,800x600+1024+100,640x480+1824+0"
  # Room for the About box at 192 dpi (874 x 1232).
  [large]="1920x1440+0+0"
)
E2E_LAYOUT_ORDER=(single dual triple large)

E2E_CASE_NAMES=()
E2E_CASE_LAYOUTS=()
E2E_CASE_DRIVERS=()
E2E_CASE_XFAILS=()
E2E_CASE_COMMANDS=()
E2E_PASSED=0
E2E_FAILED=0
E2E_FAILED_NAMES=()
E2E_XFAILED_NAMES=()

# e2e_case [--layout L] [--on DRIVER] [--xfail WHY] NAME FUNCTION [ARGS...]
# registers a case. --xfail marks a known bug of the program: its failure is
# expected and not counted, and a pass counts as a failure so that the mark
# goes once the bug is fixed.
e2e_case() {
  local layout=single on="" xfail=""
  while [[ $1 == --* ]]; do
    case $1 in
      --layout) layout=$2 ;;
      --on) on=$2 ;;
      --xfail) xfail=$2 ;;
      *) echo "e2e_case: unknown option $1" >&2; return 2 ;;
    esac
    shift 2
  done
  [[ -n ${E2E_LAYOUTS[$layout]:-} ]] || { echo "e2e_case $1: unknown layout $layout" >&2; return 2; }
  local command
  printf -v command '%q ' "${@:2}"
  E2E_CASE_NAMES+=("$1")
  E2E_CASE_LAYOUTS+=("$layout")
  E2E_CASE_DRIVERS+=("$on")
  E2E_CASE_XFAILS+=("$xfail")
  E2E_CASE_COMMANDS+=("$command")
}

fail() {
  printf 'FAILED: %s\n' "$*"
  exit 1
}
note() { printf '%s\n' "$*"; }

# A case that checks many things may list every problem it finds with
# `problem MESSAGE` and fail once at the end with no_problems.
PROBLEMS=()
problem() { PROBLEMS+=("$*"); }
no_problems() {
  ((${#PROBLEMS[@]} == 0)) && return 0
  printf '  %s\n' "${PROBLEMS[@]}"
  fail "${#PROBLEMS[@]} problems"
}

# wait_until SECONDS COMMAND...: polls COMMAND until it succeeds, at most
# SECONDS (a decimal is fine); the status is COMMAND's last one.
wait_until() {
  local seconds=$1
  shift
  local deadline
  deadline=$(($(date +%s%N) + $(awk -v s="$seconds" 'BEGIN { printf "%.0f", s * 1e9 }')))
  while (($(date +%s%N) < deadline)); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}

# e2e_track PID...: processes a case started, ended after it if still there.
e2e_track() { printf '%s\n' "$@" >> "$E2E_WORK/pids"; }

# Ends every tracked process: TERM first, KILL for any still there 2 s later.
e2e_end_tracked() {
  local file=$E2E_WORK/pids pid i alive
  [[ -s $file ]] || return 0
  local -a pids
  mapfile -t pids < "$file"
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2> /dev/null && echo "ended process $pid left running"; done
  for ((i = 0; i < 40; i++)); do
    alive=0
    for pid in "${pids[@]}"; do kill -0 "$pid" 2> /dev/null && alive=1; done
    ((alive)) || break
    sleep 0.05
  done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2> /dev/null; done
  : > "$file"
}

# The file name form of a case name.
e2e_slug() { printf '%s' "${1//[^A-Za-z0-9_.-]/_}"; }

# e2e_selected INDEX: the case runs on this driver and passes --only.
e2e_selected() {
  local i=$1
  [[ -z ${E2E_CASE_DRIVERS[$i]} || ,${E2E_CASE_DRIVERS[$i]}, == *,"$E2E_DRIVER",* ]] || return 1
  [[ -z ${E2E_ONLY:-} || ${E2E_CASE_NAMES[$i]} =~ $E2E_ONLY ]]
}

# e2e_run_case INDEX: one case in a subshell with its own folders.
e2e_run_case() {
  local i=$1
  local name=${E2E_CASE_NAMES[$i]} xfail=${E2E_CASE_XFAILS[$i]}
  local dir
  dir=$E2E_WORK/cases/$E2E_DRIVER-$(e2e_slug "$name")
  local rc=0 started=$SECONDS
  mkdir -p "$dir/home" "$dir/run" "$dir/config" "$dir/data" "$dir/cache"
  chmod 700 "$dir/run"
  : > "$E2E_WORK/pids"
  (
    set -uo pipefail
    T=$dir
    E2E_CASE_NAME=$name
    E2E_DAY_AT_START=$(date +%Y%m%d)
    export HOME=$dir/home XDG_RUNTIME_DIR=$dir/run XDG_CONFIG_HOME=$dir/config
    export XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache
    unset XSCREENSAVER_WINDOW XDG_PICTURES_DIR
    if [[ -n ${E2E_TRACE:-} ]]; then
      PS4='+ ${EPOCHREALTIME} '
      set -x
    fi
    driver_case_begin || fail "could not prepare the case"
    eval "${E2E_CASE_COMMANDS[$i]}"
    status=$?
    no_problems
    exit "$status"
  ) > "$dir/log" 2>&1 || rc=$?
  e2e_end_tracked >> "$dir/log" 2>&1
  driver_case_end >> "$dir/log" 2>&1
  e2e_count "$name" "$rc" $((SECONDS - started)) "$xfail" "$dir/log"
}

# e2e_count NAME STATUS SECONDS XFAIL LOG: counts a result and says it.
e2e_count() {
  local name=$1 rc=$2 took=$3 xfail=$4 log=$5
  if [[ -n $xfail ]]; then
    if ((rc != 0)); then
      E2E_XFAILED_NAMES+=("$name")
      printf 'XFAIL %s (%ds): known bug: %s\n' "$name" "$took" "$xfail"
    else
      E2E_FAILED=$((E2E_FAILED + 1))
      E2E_FAILED_NAMES+=("$name")
      printf 'FAIL %s (%ds): passes now; remove its expected-failure mark\n' "$name" "$took"
    fi
  elif ((rc == 0)); then
    E2E_PASSED=$((E2E_PASSED + 1))
    printf 'PASS %s (%ds)\n' "$name" "$took"
  else
    E2E_FAILED=$((E2E_FAILED + 1))
    E2E_FAILED_NAMES+=("$name")
    printf 'FAIL %s (%ds)\n' "$name" "$took"
    [[ -f $log ]] && sed 's/^/    | /' "$log"
  fi
}

# e2e_run_all: every selected case of the driver, a layout at a time (the
# display switches with e2e_use_layout, which the driver may extend).
e2e_run_all() {
  local layout i any
  for layout in "${E2E_LAYOUT_ORDER[@]}"; do
    any=0
    for i in "${!E2E_CASE_NAMES[@]}"; do
      [[ ${E2E_CASE_LAYOUTS[$i]} == "$layout" ]] && e2e_selected "$i" && any=1
    done
    ((any)) || continue
    echo "== $E2E_DRIVER, $layout layout: ${E2E_LAYOUTS[$layout]}"
    if ! e2e_use_layout "$layout"; then
      for i in "${!E2E_CASE_NAMES[@]}"; do
        [[ ${E2E_CASE_LAYOUTS[$i]} == "$layout" ]] && e2e_selected "$i" || continue
        e2e_count "${E2E_CASE_NAMES[$i]}" 1 0 "" /dev/null
        echo "    | not run: the $layout layout did not come up"
      done
      continue
    fi
    for i in "${!E2E_CASE_NAMES[@]}"; do
      [[ ${E2E_CASE_LAYOUTS[$i]} == "$layout" ]] && e2e_selected "$i" && e2e_run_case "$i"
    done
  done
}

# e2e_use_layout NAME: the display shows that layout; E2E_MONITORS holds its
# rectangles; the driver then adapts (driver_layout_changed).
e2e_use_layout() {
  local layout=$1
  IFS=, read -r -a E2E_MONITORS <<< "${E2E_LAYOUTS[$layout]}"
  E2E_MONITOR_COUNT=${#E2E_MONITORS[@]}
  display_use "${E2E_LAYOUTS[$layout]}" || return 1
  driver_layout_changed "$layout"
}

# The summary; the status is 1 when a case failed.
e2e_summary() {
  ((${#E2E_XFAILED_NAMES[@]} == 0)) || echo "expected failures (known bugs): ${E2E_XFAILED_NAMES[*]}"
  ((E2E_FAILED == 0)) || printf 'failed: %s\n' "${E2E_FAILED_NAMES[@]}"
  echo "$E2E_PASSED passed, $E2E_FAILED failed"
  ((E2E_FAILED == 0))
}

# ---- helpers for cases ---------------------------------------------------

# Splits "WxH+X+Y" into "W H X Y".
rect_parts() { local w h x y; IFS='x+' read -r w h x y <<< "$1"; echo "$w $h $x $y"; }

# less_than A B: A < B for decimal fractions.
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

count_lines() { if [[ -z $1 ]]; then echo 0; else printf '%s\n' "$1" | wc -l; fi; }
line_count_is() { [[ $(wc -l < "$1") -eq $2 ]]; }

convert_() { timeout 30 /usr/bin/convert "$@"; }

# The links the About box offers.
MAIL_LINK='mailto:Parqueta Studio <hello@parqueta.example> ?subject=Parqueta'
WEB_LINK='http://parqueta.example/'

# share_of_colour IMAGE WxH+X+Y #RRGGBB: the fraction (0..1) of the area's
# pixels that are exactly that colour.
share_of_colour() {
  convert_ "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" -format '%[fx:mean]' info:
}

