# shellcheck shell=bash
# shellcheck disable=SC2034  # its variables are read by the cases and the other files
# The X11 driver: the Linux program, parqueta, on the harness's X server.
# Input is real X input through XTEST (xdotool); what the program shows is read
# back from the server (xprobe, built with the program as a target of the
# normal build, xprop and xwininfo). A link the About box opens goes to an
# xdg-open stand-in first on PATH that logs each argument to $LINK_LOG.
#
# Set before driver_setup: E2E_PARQUETA (the program), E2E_XPROBE.

E2E_DRIVER=x11

xprobe() { timeout -k 2 30 "$E2E_XPROBE" "$@"; }
xdo() { timeout -k 2 10 xdotool "$@"; }
xprop_() { LC_ALL=C.UTF-8 timeout -k 2 10 xprop "$@"; }
xwininfo_() { LC_ALL=C.UTF-8 timeout -k 2 10 xwininfo "$@"; }

driver_setup() {
  [[ -x $E2E_PARQUETA ]] || { echo "x11 driver: no program at $E2E_PARQUETA" >&2; return 1; }
  [[ -x $E2E_XPROBE ]] || { echo "x11 driver: no xprobe at $E2E_XPROBE" >&2; return 1; }
  # Run from a Wayland desktop, the saver would pick that session and cover
  # the developer's own screens instead of the test's X server.
  unset WAYLAND_DISPLAY
  mkdir -p "$E2E_WORK/x11-bin"
  # The stand-in opener: every argument on its own line.
  cat > "$E2E_WORK/x11-bin/xdg-open" << 'EOF'
#!/bin/sh
for argument in "$@"; do printf '%s\n' "$argument"; done >> "${LINK_LOG:-/dev/null}"
EOF
  chmod +x "$E2E_WORK/x11-bin/xdg-open"
  export PATH="$E2E_WORK/x11-bin:$PATH"
}
driver_teardown() { :; }
driver_layout_changed() { :; }

# The screen before each case: the root painted plain, the pointer on the
# primary monitor.
driver_case_begin() {
  export LINK_LOG=$T/links.log
  timeout 10 xsetroot -solid "#$E2E_ROOT_COLOUR" || return 1
  xdo mousemove 500 400
}
driver_case_end() { :; }

# ---- the program -----------------------------------------------------------

# child_of PID: the (first) child process of PID, once it has one; nothing
# when PID ends first.
child_of() {
  local i child=""
  for ((i = 0; i < 100; i++)); do
    child=$(pgrep -P "$1" | head -1)
    [[ -n $child ]] && break
    kill -0 "$1" 2> /dev/null || break
    sleep 0.02
  done
  printf '%s\n' "$child"
}

# saver_start [ARGS...]: runs parqueta with ARGS in the background. PQ is
# its timeout wrapper (whose exit status is parqueta's), PQ_PID parqueta
# itself; its output goes to $T/out and $T/err.
saver_start() {
  timeout -k 3 "$E2E_LIMIT" "$E2E_PARQUETA" "$@" > "$T/out" 2> "$T/err" < /dev/null &
  PQ=$!
  e2e_track "$PQ"
  PQ_PID=$(child_of "$PQ")
  # A program that ends at once (a preview, a bad switch) may be gone already.
  [[ -n $PQ_PID ]] || gone || fail "parqueta $* did not start"
  [[ -z $PQ_PID ]] || e2e_track "$PQ_PID"
}

# saver_run ARGS...: runs parqueta to its end, at most E2E_WAIT seconds;
# STATUS, $T/out, $T/err.
saver_run() {
  STATUS=0
  timeout -k 2 "$E2E_WAIT" "$E2E_PARQUETA" "$@" > "$T/out" 2> "$T/err" < /dev/null || STATUS=$?
}

running() { kill -0 "$PQ" 2> /dev/null; }
gone() { ! kill -0 "$PQ" 2> /dev/null; }

# saver_show COUNT [ARGS...]: starts "/s" (or ARGS) and waits until COUNT
# windows are mapped and it paints: from then on its signal handling and
# grabs are in place. MAIN is the main window.
saver_show() {
  local count=$1
  shift
  (($# > 0)) || set -- /s
  saver_start "$@"
  wait_until "$E2E_WAIT" has_mapped_savers "$count" || fail "$count saver windows did not appear; got: $(saver_windows)"
  MAIN=$(saver_window 1)
  xprobe changes "$MAIN" 2 "$E2E_WAIT" > /dev/null || fail "the main window does not change"
}

# expect_ended STATUS WHAT: parqueta ends with STATUS after WHAT.
expect_ended() {
  local want=$1 what=$2 got=0
  wait_until "$E2E_WAIT" gone || fail "parqueta still runs $E2E_WAIT s after $what"
  wait "$PQ" || got=$?
  ((got == want)) || fail "after $what parqueta exited with $got, not $want; stderr: $(cat "$T/err")"
  note "ok: $what ends it with $want"
}

# expect_running WHAT: WHAT did not end the saver. The main window is watched
# until it has changed three more times: the saver handles all queued input
# before it paints, so whatever was sent before has been handled by then.
expect_running() {
  local what=$1 seen=0
  xprobe changes "$MAIN" 3 "$E2E_WAIT" > /dev/null || seen=$?
  if ((seen == 3)) || ! running; then fail "$what ended the saver"; fi
  ((seen == 0)) || note "note: the main window did not change three times in $E2E_WAIT s"
  note "ok: still running after $what"
}

# ---- its windows -------------------------------------------------------------

# "ID WxH+X+Y mapped|unmapped override|managed INSTANCE/CLASS" for every window
# named Parqueta, in creation order: the first is the main one.
saver_windows() { xprobe savers; }
saver_window() { saver_windows | sed -n "${1}p" | cut -d' ' -f1; }
mapped_savers() { grep -c ' mapped ' <<< "$(saver_windows)"; }
has_mapped_savers() { [[ $(mapped_savers) == "$1" ]]; }
window_mapped() { grep -q "^$1 .* mapped " <<< "$(saver_windows)"; }
window_unmapped() { grep -q "^$1 .* unmapped " <<< "$(saver_windows)"; }
window_sized() { grep -q "^$1 $2+" <<< "$(saver_windows)"; }
focused_window() { xprobe focus; }
focus_is() { [[ $(xprobe focus) == "$1" ]]; }

# Every top-level window of the program, shown or not: its saver windows and
# its About box.
program_windows() {
  saver_windows
  xwininfo_ -root -children | grep '"Parqueta Screensaver"' || true
}

# expect_quiet WHAT: the program wrote nothing on stdout or stderr.
expect_quiet() {
  [[ -z $(cat "$T/out" "$T/err") ]] || fail "$1 said: $(cat "$T/out" "$T/err")"
}

# expect_error_message TEXT: the program started last ends with status 2
# (a bad command line), having said "parqueta: TEXT" on stderr and made no
# window.
expect_error_message() {
  expect_ended 2 "a bad command line"
  grep -qxF "parqueta: $1" "$T/err" || fail "stderr is '$(cat "$T/err")', not 'parqueta: $1'"
  [[ -z $(program_windows) ]] || fail "windows were made: $(program_windows)"
}

# expect_saver_windows_look: what X adds to the saver windows: each one
# override-redirect, named and classed; the pointer hidden and grabbed with
# the keyboard, which goes to the last window; the single-instance lock held.
expect_saver_windows_look() {
  local line id last
  while read -r line; do
    [[ $line == *" mapped override parqueta/Parqueta" ]] || fail "window '$line' is not override-redirect parqueta/Parqueta"
  done < <(saver_windows)
  id=$(saver_window 1)
  grep -q 'WM_NAME(STRING) = "Parqueta"WM_CLASS(STRING) = "parqueta", "Parqueta"' <<< "$(xprop_ -id "$id" WM_NAME WM_CLASS | tr -d '\n')" ||
    fail "the main window's WM_NAME and WM_CLASS: $(xprop_ -id "$id" WM_NAME WM_CLASS)"
  expect_pointer_hidden "over the saver"
  xprobe grabbed || fail "the keyboard and pointer are not both grabbed"
  last=$(saver_windows | tail -n 1 | cut -d' ' -f1)
  focus_is "$last" || fail "the keyboard focus is on $(xprobe focus), not the last window $last"
  [[ -e $XDG_RUNTIME_DIR/parqueta.lock ]] || fail "no lock file in XDG_RUNTIME_DIR"
}

# expect_saver_gone: no window, grab or hidden pointer outlives the saver.
expect_saver_gone() {
  [[ -z $(saver_windows) ]] || fail "windows left after the end: $(saver_windows)"
  ! xprobe grabbed > /dev/null || fail "the grabs outlive the saver"
  [[ $(xprobe cursor) != blank ]] || fail "the pointer stays hidden after the end"
}

# expect_pointer_hidden WHERE: the pointer's image shows nothing.
expect_pointer_hidden() {
  local cursor
  cursor=$(xprobe cursor)
  [[ $cursor == blank || $cursor == unknown ]] || fail "$1 the pointer shows: $cursor"
}

# expect_monitors_seen: RandR reports exactly the layout's monitors.
expect_monitors_seen() {
  local got want="" i
  for ((i = 0; i < E2E_MONITOR_COUNT; i++)); do want+="DUMMY$i ${E2E_MONITORS[$i]}"$'\n'; done
  got=$(display_monitors)
  [[ $got == "${want%$'\n'}" ]] || fail "X shows [$got], wanted [${want%$'\n'}]"
  grep -q ' 0: +\*DUMMY0 ' <<< "$(xrandr --listmonitors)" || fail "DUMMY0 is not the primary: $(xrandr --listmonitors)"
}

# ---- the monitors --------------------------------------------------------------

# displays_change_to RECTS: the X server shows these monitors (WxH+X+Y,...);
# RandR tells the saver itself.
displays_change_to() {
  display_use "$1" > "$T/display_use.log" 2>&1 || fail "the display did not switch to $1: $(cat "$T/display_use.log")"
}

# expect_input_with_saver WHAT: after WHAT the keyboard and pointer are still
# grabbed and the keyboard focus is on a shown saver window.
expect_input_with_saver() {
  xprobe grabbed > /dev/null || fail "after $1 the keyboard and pointer are not both grabbed: $(xprobe grabbed)"
  local focus
  focus=$(focused_window)
  window_mapped "$focus" || fail "after $1 the keyboard focus is on $focus, not a shown saver window: $(saver_windows)"
}

# ---- snapshots -------------------------------------------------------------------

# Every picture file (or temporary one) anywhere in the case's folder.
snapshot_files() { find "$T" -type f \( -name 'Pic*' -o -name '.Pic*' \) | sort; }
has_snapshots() { [[ $(count_lines "$(snapshot_files)") -eq $1 ]]; }

# The one picture, in the default folder, named Pic<yyyymmddhhmmsszzz>.png
# from today; prints its path.
the_snapshot() {
  local files
  files=$(snapshot_files)
  [[ $(count_lines "$files") -eq 1 ]] || { echo "want one picture, have: [$files]" >&2; return 1; }
  [[ $files =~ ^$HOME/Pictures/Parqueta/Pic([0-9]{8})[0-9]{9}\.png$ ]] ||
    { echo "picture $files is not ~/Pictures/Parqueta/Pic<17 digits>.png" >&2; return 1; }
  [[ ${BASH_REMATCH[1]} == "$E2E_DAY_AT_START" || ${BASH_REMATCH[1]} == "$(date +%Y%m%d)" ]] ||
    { echo "picture $files is not from today" >&2; return 1; }
  printf '%s\n' "$files"
}

# expect_saved_message FILE: stdout says "Pic saved as FILE", and only that.
expect_saved_message() {
  wait_until "$E2E_WAIT" grep -q . "$T/out" || fail "nothing on stdout"
  [[ $(cat "$T/out") == "Pic saved as $1" ]] || fail "stdout is '$(cat "$T/out")', not 'Pic saved as $1'"
  [[ -z $(cat "$T/err") ]] || fail "stderr: $(cat "$T/err")"
}

# expect_snapshot_picture FILE W H: a W x H PNG that started from the screen.
expect_snapshot_picture() { check_picture "$1" "$2" "$3" "$E2E_ROOT_COLOUR"; }

# The pictures folder lies under a plain file, so it cannot be made.
block_snapshot_folder() {
  : > "$HOME/blocker"
  # shellcheck disable=SC2016
  printf 'XDG_PICTURES_DIR="$HOME/blocker/Pics"\n' > "$XDG_CONFIG_HOME/user-dirs.dirs"
}

# expect_snapshot_failure_said: stderr names the file and a reason; stdout
# says nothing.
expect_snapshot_failure_said() {
  wait_until "$E2E_WAIT" grep -q . "$T/err" || fail "nothing on stderr"
  local err
  err=$(cat "$T/err")
  note "stderr: $err"
  grep -Eq "^parqueta: .*$HOME/blocker/Pics/Parqueta/Pic[0-9]{17}\.png'?: [^ ].*" <<< "$err" ||
    fail "stderr does not name the file and a reason: $err"
  [[ -z $(cat "$T/out") ]] || fail "stdout: $(cat "$T/out")"
}

# Nothing was written, not even a temporary file.
expect_no_snapshot_made() {
  [[ -z $(snapshot_files) ]] || fail "files made: $(snapshot_files)"
  [[ $(cat "$HOME/blocker") == "" ]] || fail "the plain file changed"
}

# check_picture FILE W H COLOUR: a valid W x H PNG with at least a tenth of its
# pixels in COLOUR (the screen it started from).
check_picture() {
  local file=$1 w=$2 h=$3 colour=$4 info count
  [[ $(head -c 8 "$file" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$file is not a PNG"
  info=$(convert_ "$file" -format '%m %w %h' info: 2>&1) || fail "$file does not decode: $info"
  [[ $info == "PNG $w $h" ]] || fail "$file is '$info', not PNG $w $h"
  count=$(convert_ "$file" -format %c histogram:info:- | awk -v c="#${colour^^}" 'index($0, c) {print $1+0; exit}')
  ((${count:-0} * 10 >= w * h)) || fail "$file has ${count:-0} pixels of #$colour: not the picture from the screen"
  note "ok: $file is a $w x $h PNG, ${count} pixels #$colour"
}


# ---- input and output ---------------------------------------------------------

# pointer_move X Y: moves the pointer there (one motion event).
pointer_move() { xdo mousemove "$1" "$2"; }
# click [BUTTON]: a press and release where the pointer is (default 1).
click() { xdo click "${1:-1}"; }
# type_key KEY...: each key pressed and released (xdotool key names, e.g.
# a, Escape, shift+Tab).
type_key() { xdo key "$@"; }

screenshot() { timeout 30 /usr/bin/import -window root "$1"; }

# The X root at the start of a case is E2E_ROOT_COLOUR; fill paints a part of it.
fill_screen() { xprobe fill "$@"; }

# ---- the About box -----------------------------------------------------------

about_window() { xwininfo_ -root -children | awk '/"Parqueta Screensaver"/ {print $1; exit}'; }

has_about_window() { [[ -n $(about_window) ]]; }

about_count() { xwininfo_ -root -children | grep -c '"Parqueta Screensaver"'; }

# about_start [ARGS]: the About box (no argument, or ARGS such as /c) until its window is there with the keyboard focus; ABOUT is
# its top-level window.
about_start() {
  saver_start "$@"
  wait_until "$E2E_WAIT" has_about_window || fail "no About window"
  ABOUT=$(about_window)
  wait_until "$E2E_WAIT" focus_is "$ABOUT" || fail "the About window does not get the keyboard focus"
}

about_focus() { xprop_ -id "$ABOUT" -notype _PARQUETA_FOCUS | sed -n 's/^_PARQUETA_FOCUS = "\(.*\)"$/\1/p'; }

about_focus_is() { [[ $(about_focus) == "$1" ]]; }

# The child window of the box whose WM_CLASS instance is NAME.
about_control() { xwininfo_ -id "$ABOUT" -tree | awk -v n="(\"$1\"" 'index($0, n) {print $1; exit}'; }

# about_click NAME / about_double_click NAME: in the middle of that control.
about_click() { _about_click_on "$1" click 1; }
about_double_click() { _about_click_on "$1" click --repeat 2 --delay 80 1; }
_about_click_on() {
  local id x y w h
  id=$(about_control "$1")
  [[ -n $id ]] || fail "no control $1"
  shift
  read -r x y w h < <(xwininfo_ -id "$id" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}')
  xdo mousemove $((x + w / 2)) $((y + h / 2)) "$@"
}

# The close command of a window manager (WM_DELETE_WINDOW).
about_close_window() { xprobe delete "$ABOUT" || fail "could not send WM_DELETE_WINDOW"; }
expect_about_gone() { ! has_about_window || fail "the About window stays"; }
# The links opened (the xdg-open stand-in logs each argument on a line).
opened_links() { cat "$LINK_LOG" 2> /dev/null || true; }

