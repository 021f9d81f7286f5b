# shellcheck shell=bash
# The X11 saver drawing into other windows: -window-id, -root (with or
# without XScreenSaver's window) and -window, its own managed window.
# shellcheck disable=SC2016  # single-quoted $HOME and $T are meant literally

# target_window COLOUR: a plain 400x300 window at 40,40 from xprobe; TARGET is
# its id, TARGET_PID the probe that owns it (the signals go to it, not to its
# timeout wrapper).
target_window() {
  timeout -k 2 "$E2E_LIMIT" "$E2E_XPROBE" window 400 300 "$1" > "$T/target" 2> "$T/target.err" &
  e2e_track "$!"
  TARGET_PID=$(child_of "$!")
  [[ -n $TARGET_PID ]] || fail "xprobe window did not start"
  e2e_track "$TARGET_PID"
  wait_until "$E2E_WAIT" grep -q '^0x' "$T/target" || fail "no target window: $(cat "$T/target.err")"
  TARGET=$(head -1 "$T/target")
}

# expect_drawing_into WINDOW COLOUR: parqueta paints WINDOW, starting from its
# COLOUR.
expect_drawing_into() {
  local window=$1 colour=$2 share
  xprobe changes "$window" 2 "$E2E_WAIT" > /dev/null || fail "$window does not change"
  share=$(xprobe share "$window" "$colour")
  ((share >= 100)) || fail "$window has ${share}/1000 of its colour: it did not start from what it showed"
  xprobe changes "$window" 5 "$E2E_WAIT" > /dev/null || fail "$window stopped changing"
  note "ok: $window changes, started from #$colour (${share}/1000 still)"
}

# The root outside the target window stays as it was.
expect_root_untouched() {
  local share
  share=$(xprobe share root "$E2E_ROOT_COLOUR" 600 400 300 300)
  ((share == 1000)) || fail "the root outside the window changed (${share}/1000 #$E2E_ROOT_COLOUR)"
}

# case_window_id ID_FORM END: draws into the test's window given in hex or
# decimal; ends on SIGTERM, on SIGINT, or when the window is destroyed (END =
# destroy), or is exposed and destroyed in one go (END = expose-destroy).
case_window_id() {
  local form=$1 end=$2 id
  target_window 336699
  id=$TARGET
  [[ $form == decimal ]] && id=$((TARGET))
  saver_start -window-id "$id"
  expect_drawing_into "$TARGET" 336699
  expect_root_untouched
  [[ -z $(saver_windows) ]] || fail "parqueta made windows of its own: $(saver_windows)"
  case $end in
    TERM | INT)
      kill -"$end" "$PQ_PID"
      expect_ended 0 "SIG$end"
      ;;
    destroy)
      kill -USR1 "$TARGET_PID"
      wait_until "$E2E_WAIT" grep -q destroyed "$T/target" || fail "the window was not destroyed"
      expect_ended 0 "the window's destruction"
      ;;
    expose-destroy)
      kill -USR2 "$TARGET_PID"
      wait_until "$E2E_WAIT" grep -q destroyed "$T/target" || fail "the window was not destroyed"
      expect_ended 0 "an exposure and the window's destruction"
      ;;
  esac
  [[ -z $(cat "$T/err") ]] || fail "stderr: $(cat "$T/err")"
}

case_window_id_missing() {
  target_window 336699
  kill -USR1 "$TARGET_PID"
  wait_until "$E2E_WAIT" grep -q destroyed "$T/target" || fail "the window was not destroyed"
  saver_run -window-id "$TARGET"
  ((STATUS == 1)) || fail "-window-id of a destroyed window: exit $STATUS"
  grep -q "^parqueta: there is no window $TARGET" "$T/err" || fail "stderr: $(cat "$T/err")"
}

case_xscreensaver_window() {
  target_window 336699
  export XSCREENSAVER_WINDOW=$TARGET
  saver_start -root
  expect_drawing_into "$TARGET" 336699
  expect_root_untouched
  kill -TERM "$PQ_PID"
  expect_ended 0 "SIGTERM"
}

case_root() {
  saver_start -root
  expect_drawing_into root "$E2E_ROOT_COLOUR"
  [[ -z $(saver_windows) ]] || fail "parqueta made windows of its own: $(saver_windows)"
  kill -TERM "$PQ_PID"
  expect_ended 0 "SIGTERM"
}

# -window: its own managed, resizable window, painted; it ends on SIGTERM, on
# WM_DELETE_WINDOW, or (END = destroy) when another client destroys it.
# Its picture starts black, and some random set-ups (pens that AND or do
# nothing) leave black as it is for a long time; every size gets a new set-up,
# so the window is resized until one of them shows.
case_own_window() {
  local end=$1
  saver_start -window
  wait_until "$E2E_WAIT" has_mapped_savers 1 || fail "no window: $(saver_windows)"
  local id size painted=0
  id=$(saver_window 1)
  [[ $(saver_windows) == "$id 960x600+0+0 mapped managed parqueta/Parqueta" ]] || fail "the window: $(saver_windows)"
  for size in 960x600 500x400 720x480 640x360 800x500; do
    if [[ $size != 960x600 ]]; then
      xdo windowsize "$id" "${size%x*}" "${size#*x}"
      wait_until "$E2E_WAIT" window_sized "$id" "$size" || fail "not resized to $size: $(saver_windows)"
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
      expect_ended 0 "SIGTERM"
      ;;
    delete)
      xprobe delete "$id" || fail "could not send WM_DELETE_WINDOW"
      expect_ended 0 "WM_DELETE_WINDOW"
      ;;
    destroy)
      xdo windowclose "$id"
      expect_ended 0 "the window's destruction by another client"
      ;;
  esac
  [[ -z $(cat "$T/err") ]] || fail "stderr: $(cat "$T/err")"
}

e2e_case --on x11 window_id_hex_sigterm case_window_id hex TERM
e2e_case --on x11 window_id_decimal_sigint case_window_id decimal INT
e2e_case --on x11 window_id_destroyed case_window_id hex destroy
e2e_case --on x11 window_id_exposed_and_destroyed case_window_id decimal expose-destroy
e2e_case --on x11 window_id_missing case_window_id_missing
e2e_case --on x11 xscreensaver_window case_xscreensaver_window
e2e_case --on x11 root case_root
e2e_case --on x11 own_window_sigterm case_own_window TERM
e2e_case --on x11 own_window_wm_delete case_own_window delete
e2e_case --on x11 own_window_destroyed case_own_window destroy

# A window that goes the moment the saver starts on it: the saver either never
# finds it ("there is no window") or ends quietly; an X error is never fatal.
case_window_destroyed_at_once() {
  local round
  for round in 1 2 3 4 5; do
    target_window 336699
    saver_start -window-id "$TARGET"
    kill -USR1 "$TARGET_PID"
    wait_until "$E2E_WAIT" gone || fail "round $round: still running after its window went"
    STATUS=0
    wait "$PQ" || STATUS=$?
    if grep -q "X Error\|BadDrawable\|BadWindow" "$T/err"; then fail "round $round: $(cat "$T/err")"; fi
    if ((STATUS == 1)); then
      grep -q "^parqueta: there is no window $TARGET" "$T/err" || fail "round $round: exit 1: $(cat "$T/err")"
    else
      ((STATUS == 0)) || fail "round $round: exit $STATUS: $(cat "$T/err")"
    fi
    note "ok: round $round ended with $STATUS"
  done
}

# -window starts from the screen under its window, as every other mode does.
case_own_window_starts_from_screen() {
  fill_screen c03030 0 0 960 600
  saver_start -window
  wait_until "$E2E_WAIT" has_mapped_savers 1 || fail "no window: $(saver_windows)"
  local id share
  id=$(saver_window 1)
  xprobe changes "$id" 2 "$E2E_WAIT" > /dev/null || fail "$id does not change"
  share=$(xprobe share "$id" c03030)
  ((share >= 100)) || fail "${share}/1000 of the window is the screen's #c03030: it did not start from the screen"
  note "ok: started from the screen (${share}/1000 still #c03030)"
}

# Only the window manager's WM_DELETE_WINDOW closes -window: the same data under
# another message type is some other program's business.
case_own_window_other_messages() {
  saver_start -window
  wait_until "$E2E_WAIT" has_mapped_savers 1 || fail "no window: $(saver_windows)"
  local id
  id=$(saver_window 1)
  MAIN=$id
  xprobe delete "$id" PARQUETA_SOMETHING_ELSE || fail "could not send the message"
  expect_running "a client message that is not WM_DELETE_WINDOW"
  xprobe delete "$id" || fail "could not send WM_DELETE_WINDOW"
  expect_ended 0 "WM_DELETE_WINDOW"
}

e2e_case --on x11 window_destroyed_at_once case_window_destroyed_at_once
e2e_case --on x11 own_window_starts_from_screen case_own_window_starts_from_screen
e2e_case --on x11 own_window_other_messages case_own_window_other_messages
