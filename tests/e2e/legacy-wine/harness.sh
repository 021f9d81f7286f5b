# shellcheck shell=bash
# The end-to-end harness for Parqueta.scr under Wine: test bookkeeping, the
# saver's process, its windows as winprobe sees them, input through xdotool,
# and screenshots. Sourced by tests/e2e/run-windows-saver.sh after display.sh
# and wine.sh.
#
# Every test is a shell function run in a subshell by e2e_test; it fails with
# `fail MESSAGE` (which ends the test) and may start one saver at a time with
# saver_start (a second, short-lived instance with saver_start_other). Anything
# a test leaves running is ended by the harness afterwards.
#
# What Wine does here, found out by trying (Wine 8.0, unmanaged windows):
# - When a window appears under a still pointer, X sends it EnterNotify and
#   Wine turns that into a WM_MOUSEMOVE at the pointer's position, as Windows
#   does: a saver window that appears under the pointer takes the pointer's
#   position as its first move. A window the pointer has not yet been over
#   sees its first move when the pointer enters it.
# - Wine merges WM_MOUSEMOVE messages that are still queued, so a move made
#   before the saver has read that first one may become the first move itself.
#   The mouse tests make their first move along one axis only and then test
#   the other, so the origin is known on the axis under test either way.
# - The RandR server keeps the pointer on the monitors: it cannot be parked in
#   a gap of the layout.
# - xdotool's keys go to the window Wine gave the focus to: the saver window
#   shown last, then the next one when that hides.

E2E_PASSED=0
E2E_FAILED=0
E2E_FAILED_NAMES=()
# Seconds a test waits for something that should happen (a window, an exit).
E2E_WAIT=${E2E_WAIT:-20}
# Seconds a test watches for something that should not happen (the saver
# ending after a key that must not end it). Input reaches the saver in well
# under this; a longer value only makes the suite slower.
E2E_GRACE=${E2E_GRACE:-0.8}
# No saver process lives longer than this, whatever a test does.
E2E_SAVER_LIMIT=${E2E_SAVER_LIMIT:-90}

# Set by e2e_setup: E2E_WORK (scratch folder), WINPROBE (winprobe.exe),
# E2E_SCR (the 64-bit Parqueta.scr under test).

e2e_log() { printf '  %s\n' "$*" >&2; }

# Ends the current test as failed.
fail() {
  printf '  FAILED: %s\n' "$*" >&2
  exit 1
}

# e2e_test NAME FUNCTION [ARGS...]: runs one test and counts it.
e2e_test() {
  local name=$1
  shift
  local log="$E2E_WORK/logs/${name//[^A-Za-z0-9_.-]/_}.log"
  local rc=0 started=$SECONDS
  : > "$E2E_WORK/pids"
  (
    set -uo pipefail
    E2E_TEST_NAME=$name
    E2E_TEST_DIR="$E2E_WORK/tests/${name//[^A-Za-z0-9_.-]/_}"
    mkdir -p "$E2E_TEST_DIR"
    if [[ -n ${E2E_TRACE:-} ]]; then
      PS4='+ ${EPOCHREALTIME} '
      set -x
    fi
    "$@"
  ) > "$log" 2>&1 || rc=$?
  e2e_end_leftovers >> "$log" 2>&1
  if (( rc == 0 )); then
    E2E_PASSED=$((E2E_PASSED + 1))
    printf 'PASS %s (%ds)\n' "$name" $((SECONDS - started))
  else
    E2E_FAILED=$((E2E_FAILED + 1))
    E2E_FAILED_NAMES+=("$name")
    printf 'FAIL %s (%ds)\n' "$name" $((SECONDS - started))
    sed 's/^/    | /' "$log"
  fi
}

# Polls COMMAND every 0.1 s until it succeeds, for at most SECONDS.
wait_until() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + ${seconds%.*} + 1))
  local tries=$((${seconds%.*} * 10))
  local i
  for ((i = 0; i <= tries && SECONDS <= deadline; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# ---- Windows side --------------------------------------------------------

# winprobe under Wine; its CR LF line ends become LF.
probe() {
  timeout -k 5 30 env WINELOADER="$WINE_LOADER64" "$WINE_LOADER64" "$WINPROBE" "$@" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# The folder of one test's copy of the saver, inside the prefix's drive C:
# where a Windows program sees it as C:\e2e\NAME.
saver_folder() {
  local folder="$WINEPREFIX/drive_c/e2e/${E2E_TEST_NAME//[^A-Za-z0-9_.-]/_}"
  mkdir -p "$folder"
  [[ -f $folder/Parqueta.scr ]] || cp "$E2E_SCR" "$folder/Parqueta.scr"
  printf '%s\n' "$folder"
}

# The Windows path of a file under the prefix's drive C:.
windows_path() {
  local rel=${1#"$WINEPREFIX/drive_c/"}
  printf 'C:\\%s\n' "${rel//\//\\}"
}

# saver_start ARGS...: runs this test's Parqueta.scr with ARGS in the
# background; SAVER_PID is its process (a timeout wrapper around Wine's loader,
# which passes the program's exit status on).
saver_start() {
  local folder
  folder=$(saver_folder)
  SAVER_FOLDER=$folder
  _saver_spawn "$folder" "$@"
  SAVER_PID=$!
}

# saver_start_other ARGS...: a second instance, OTHER_PID.
saver_start_other() {
  _saver_spawn "$(saver_folder)" "$@"
  OTHER_PID=$!
}

_saver_spawn() {
  local folder=$1
  shift
  (
    cd "$folder" || exit 99
    exec timeout -k 5 "$E2E_SAVER_LIMIT" env WINELOADER="$WINE_LOADER64" "$WINE_LOADER64" Parqueta.scr "$@"
  ) >> "$E2E_WORK/logs/wine-output.log" 2>&1 < /dev/null &
  echo "$!" >> "$E2E_WORK/pids"
}

# process_exits PID SECONDS: waits for the process to end; its exit status is
# then in EXIT_STATUS. False when it is still running after SECONDS.
process_exits() {
  local pid=$1 seconds=$2
  wait_until "$seconds" _process_gone "$pid" || return 1
  EXIT_STATUS=0
  wait "$pid" || EXIT_STATUS=$?
  return 0
}
_process_gone() { ! kill -0 "$1" 2> /dev/null; }

# process_stays PID SECONDS: true when the process is still running after
# SECONDS (it is watched the whole time, so an early exit shows at once).
process_stays() {
  local pid=$1 seconds=$2
  local end=$(( $(date +%s%N) + $(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1e9 }') ))
  while (( $(date +%s%N) < end )); do
    kill -0 "$pid" 2> /dev/null || return 1
    sleep 0.05
  done
  kill -0 "$pid" 2> /dev/null
}

# Asserts that the saver ends by itself within E2E_WAIT seconds with status 0.
expect_saver_exits_cleanly() {
  local why=${1:-}
  process_exits "$SAVER_PID" "$E2E_WAIT" || fail "the saver is still running${why:+ after $why}"
  (( EXIT_STATUS == 0 )) || fail "the saver ended with status $EXIT_STATUS${why:+ after $why}"
}

expect_saver_running() {
  local why=$1
  process_stays "$SAVER_PID" "$E2E_GRACE" || {
    process_exits "$SAVER_PID" 1 || true
    fail "the saver ended (status ${EXIT_STATUS:-?}) after $why"
  }
}

# Every top-level window of the running Parqueta.scr processes, topmost first,
# as winprobe prints them (the IME helper windows left out).
saver_process_windows() {
  probe windows Parqueta.scr "$@" 2> /dev/null | grep -v 'class="IME"' || true
}

# The saver's own windows (class ParquetaSaverWindow), topmost first.
saver_windows() { saver_process_windows | grep 'class="ParquetaSaverWindow"' || true; }
visible_saver_windows() { saver_windows | grep ' visible=1 ' || true; }
count_lines() { if [[ -z $1 ]]; then echo 0; else printf '%s\n' "$1" | wc -l; fi; }

# Waits until COUNT saver windows are visible.
wait_saver_windows() {
  local count=$1
  wait_until "$E2E_WAIT" _has_visible_saver_windows "$count" ||
    fail "wanted $count visible saver windows; have: $(count_lines "$(visible_saver_windows)")"
}
_has_visible_saver_windows() { [[ $(count_lines "$(visible_saver_windows)") -eq $1 ]]; }

# The visible message box (#32770) of the saver, with its children, or nothing.
message_box() {
  local all
  all=$(saver_process_windows --children)
  # The box's own line and the child lines that follow it.
  printf '%s\n' "$all" | awk '/^window / { inbox = ($0 ~ /class="#32770"/ && $0 ~ / visible=1 /) } inbox'
}

wait_message_box() {
  wait_until "$E2E_WAIT" _has_message_box || fail "no message box appeared"
  # The static text may be filled in just after the box shows.
  wait_until 5 _message_box_has_text || true
}
_has_message_box() { [[ -n $(message_box) ]]; }
_message_box_has_text() { [[ -n $(message_box_text "$(message_box)") ]]; }

# field LINE NAME: the value of NAME=... on a winprobe line (not for text).
field() { sed -n "s/.* $2=\\([^ ]*\\).*/\\1/p" <<< "$1" | head -n 1; }

# The text="..." of a winprobe line, unescaped.
text_of() {
  local t
  t=$(sed -n 's/.* text="\(.*\)"$/\1/p' <<< "$1")
  t=${t//\\\"/\"}
  t=${t//\\n/$'\n'}
  printf '%s' "${t//\\\\/\\}"
}

# The message of a box: its static text control (id 65535).
message_box_text() { text_of "$(grep '^child .* id=65535 class="Static"' <<< "$1" | head -n 1)"; }

# Checks that BOX is captioned "Parqueta", says TEXT (exactly, or matching the
# extended regular expression when the third argument is "match"), and has
# one button, OK, and no icon unless icon=yes is given.
expect_message_box() {
  local box=$1 text=$2 how=${3:-exact} icon=${4:-no}
  local caption said buttons icons
  caption=$(text_of "$(head -n 1 <<< "$box")")
  [[ $caption == Parqueta ]] || fail "message box caption is '$caption', not 'Parqueta'"
  said=$(message_box_text "$box")
  if [[ $how == match ]]; then
    [[ $said =~ $text ]] || fail "message box says '$said'; wanted a match for '$text'"
  else
    [[ $said == "$text" ]] || fail "message box says '$said', not '$text'"
  fi
  buttons=$(grep '^child .* class="Button" .* visible=1 ' <<< "$box" || true)
  [[ $(count_lines "$buttons") -eq 1 && $(text_of "$buttons") == OK ]] ||
    fail "message box buttons are not one OK: $(printf '%s' "$buttons" | tr '\n' ';')"
  icons=$(grep -c '^child .* icon=1 ' <<< "$box" || true)
  if [[ $icon == no ]]; then
    (( icons == 0 )) || fail "message box shows an icon"
  else
    (( icons == 1 )) || fail "message box shows no icon"
  fi
}

# Presses OK on the visible message box.
click_ok() {
  local box ok
  box=$(message_box)
  ok=$(grep '^child .* class="Button" .* visible=1 .*text="OK"$' <<< "$box" | head -n 1)
  [[ -n $ok ]] || fail "no OK button to press"
  probe click "$(field "$ok" hwnd)" || fail "could not press OK"
}

# ---- X side --------------------------------------------------------------

# The solid colour the X root shows while the saver starts.
E2E_ROOT_COLOUR=${E2E_ROOT_COLOUR:-#3366cc}

# Moves the pointer and waits until the server has it there (--sync waits
# for a change, so it is skipped when the pointer is there already).
pointer_to() {
  [[ $(pointer_at) == "$1 $2" ]] && return 0
  timeout 10 xdotool mousemove --sync "$1" "$2" || fail "could not move the pointer to $1,$2"
}
press() { xdotool key --clearmodifiers "$@"; }

# Where the pointer is, "X Y".
pointer_at() { xdotool getmouselocation --shell | awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x, y }'; }

screenshot() { timeout 30 /usr/bin/import -window root "$1"; }

# share_of_colour IMAGE WxH+X+Y COLOUR: the fraction (0..1) of the area's
# pixels that are exactly COLOUR.
share_of_colour() {
  timeout 30 /usr/bin/convert "$1" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
    -format '%[fx:mean]' info:
}

# less_than A B: A < B for decimal fractions.
less_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }

# ---- Files ---------------------------------------------------------------

# Little-endian unsigned (u) or signed (d) integer of SIZE bytes at OFFSET.
le_int() { od -An -t "$1$2" -j "$3" -N "$2" "$4" | tr -d ' '; }

# expect_bmp FILE WIDTH HEIGHT: a whole 24-bit uncompressed BMP of that size.
expect_bmp() {
  local file=$1 width=$2 height=$3
  local magic size offset header w h planes bits compression image row
  magic=$(head -c 2 "$file")
  [[ $magic == BM ]] || fail "$file does not start with BM"
  size=$(stat -c %s "$file")
  row=$(( (width * 3 + 3) / 4 * 4 ))
  (( size == 54 + row * height )) || fail "$file has $size bytes, not $((54 + row * height))"
  (( $(le_int u 4 2 "$file") == size )) || fail "$file's header gives a file size of $(le_int u 4 2 "$file")"
  offset=$(le_int u 4 10 "$file")
  header=$(le_int u 4 14 "$file")
  w=$(le_int d 4 18 "$file")
  h=$(le_int d 4 22 "$file")
  planes=$(le_int u 2 26 "$file")
  bits=$(le_int u 2 28 "$file")
  compression=$(le_int u 4 30 "$file")
  image=$(le_int u 4 34 "$file")
  (( offset == 54 && header == 40 )) || fail "$file: pixel offset $offset, header size $header (want 54, 40)"
  (( w == width && (h == height || h == -height) )) || fail "$file is ${w}x${h}, not ${width}x${height}"
  (( planes == 1 && bits == 24 && compression == 0 )) ||
    fail "$file: planes $planes, $bits bits, compression $compression (want 1, 24, 0)"
  (( image == 0 || image == row * height )) || fail "$file: image size field $image"
}

# ---- Clean-up ------------------------------------------------------------

# Ends whatever the last test started and left running.
e2e_end_leftovers() {
  local pid left=0
  while read -r pid; do
    [[ -n $pid ]] || continue
    if kill -0 "$pid" 2> /dev/null; then
      left=1
      echo "ending process $pid left running by the test"
      kill -TERM "$pid" 2> /dev/null || true
    fi
  done < "$E2E_WORK/pids"
  while read -r pid; do
    [[ -n $pid ]] || continue
    timeout 10 tail --pid="$pid" -f /dev/null 2> /dev/null || kill -KILL "$pid" 2> /dev/null || true
  done < "$E2E_WORK/pids"
  : > "$E2E_WORK/pids"
  # A Windows process whose loader was ended goes with it; if one is somehow
  # still there, it would hold the single-instance lock for the next test.
  if (( left )) && probe windows Parqueta.scr > /dev/null 2>&1; then
    echo "a Parqueta.scr process is still there; restarting Wine"
    wine_server_restart
  fi
  return 0
}
