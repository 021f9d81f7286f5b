# shellcheck shell=bash
# The idle watcher, parqueta --idle: it starts the saver when the display has
# had no input for the idle time, input ends that saver and not the watcher,
# the next idle time starts it again; what keeps the saver away (the X
# server's screen saver turned off or suspended by a player, a Wayland client's
# idle inhibitor); who refuses to run beside it (a second watcher, an
# XScreenSaver daemon). The watcher runs as PQ/PQ_PID (saver_start); the
# savers it starts are its children.

IDLE_SECONDS=2

# The saver the watcher runs now (its child), if any.
idle_saver() { pgrep -P "$PQ_PID" | head -1; }
idle_has_saver() { [[ -n $(idle_saver) ]]; }
idle_no_saver() { [[ -z $(idle_saver) ]]; }
idle_saver_is_not() {
  local now
  now=$(idle_saver)
  [[ -n $now && $now != "$1" ]]
}
idle_gone() { ! kill -0 "$1" 2> /dev/null; }

# idle_watch: the watcher with a short idle time, saying what it watches.
idle_watch() {
  # Whatever Wayland saver shows next is told from the outputs as they are now.
  declare -F wl_references > /dev/null && wl_references
  saver_start --idle "$IDLE_SECONDS" --verbose
  [[ -n $PQ_PID ]] || fail "the watcher ended at once: $(cat "$T/err")"
}

# The saver paints on the display. On X11 the screen itself is read: while
# the server's own screen saver is on (the watcher's idle source), the server
# lists no other window of the root's, but shows them.
idle_saver_shows() {
  if [[ $E2E_DRIVER == x11 ]]; then
    xprobe changes root 2 "$E2E_WAIT" > /dev/null
  else
    wait_until "$E2E_WAIT" has_mapped_savers 1
  fi
}

# idle_expect_saver WHAT: within the idle time and a margin, the watcher runs a
# saver that shows on the display; SAVER is its pid.
idle_expect_saver() {
  wait_until $((IDLE_SECONDS + E2E_WAIT)) idle_has_saver || fail "no saver started $1: $(cat "$T/err")"
  SAVER=$(idle_saver)
  e2e_track "$SAVER"
  idle_saver_shows || fail "the saver started $1 does not show"
  note "ok: the saver starts $1"
}

# idle_expect_no_saver SECONDS WHAT: no saver for that long.
idle_expect_no_saver() {
  local until=$((SECONDS + $1))
  while ((SECONDS < until)); do
    idle_no_saver || fail "a saver started although $2"
    sleep 0.1
  done
  note "ok: no saver for $1 s while $2"
}

# idle_input: pointer motion that ends a saver (its first motion only sets
# where the pointer starts from).
idle_input() {
  pointer_move 510 410
  pointer_move 700 550
}

# idle_end_watcher: SIGTERM ends the watcher with 0, and the saver it ran too.
idle_end_watcher() {
  local saver
  saver=$(idle_saver)
  kill -TERM "$PQ_PID"
  expect_ended 0 "SIGTERM to the watcher"
  if [[ -n $saver ]]; then
    wait_until "$E2E_WAIT" idle_gone "$saver" || fail "the saver $saver outlives the watcher"
    note "ok: the running saver ended with the watcher"
  fi
}

# SOURCE: the words the watcher's --verbose line names its source with.
case_idle_starts_the_saver_again() {
  local source=$1
  [[ $E2E_DRIVER != x11 ]] || IDLE_TIMEOUT_BEFORE=$(timeout 5 xset q | sed -n 's/^ *timeout: *\([0-9]*\).*/\1/p')
  idle_watch
  wait_until "$E2E_WAIT" grep -q "^parqueta: watching .*$source" "$T/err" ||
    fail "--verbose does not name $source: $(cat "$T/err")"
  [[ $(grep -c "^parqueta: watching" "$T/err") == 1 ]] || fail "more than one line names the source: $(cat "$T/err")"
  idle_expect_saver "after $IDLE_SECONDS s without input"
  local first=$SAVER
  # Input ends the saver, not the watcher.
  idle_input
  wait_until "$E2E_WAIT" idle_gone "$first" || fail "input does not end the saver"
  running || fail "input ended the watcher too: $(cat "$T/err")"
  note "ok: input ends the saver, not the watcher"
  wait_until $((IDLE_SECONDS + E2E_WAIT)) idle_saver_is_not "$first" || fail "no saver after the next idle time"
  SAVER=$(idle_saver)
  e2e_track "$SAVER"
  note "ok: the next idle time starts it again"
  idle_end_watcher
  # On X11 the server's own timeout, made the idle time while watching, is given back.
  if [[ $E2E_DRIVER == x11 ]]; then
    [[ $(timeout 5 xset q | sed -n 's/^ *timeout: *\([0-9]*\).*/\1/p') == "$IDLE_TIMEOUT_BEFORE" ]] ||
      fail "the server's screen-saver timeout is not given back: $(timeout 5 xset q | grep timeout)"
    note "ok: the server's screen-saver timeout is given back ($IDLE_TIMEOUT_BEFORE s)"
  fi
}

# A second watcher refuses at once, with one line and status 6; the first goes on.
case_idle_second_watcher_refused() {
  idle_watch
  local first=$PQ
  wait_until "$E2E_WAIT" grep -q "^parqueta: watching" "$T/err" || fail "the first watcher did not start"
  saver_run --idle 5
  ((STATUS == 6)) || fail "a second watcher ended with $STATUS, not 6: $(cat "$T/err")"
  [[ $(wc -l < "$T/err") == 1 && $(cat "$T/err") == *"idle watcher already runs"* ]] ||
    fail "not one line saying why: $(cat "$T/err")"
  kill -0 "$first" || fail "the first watcher ended"
  note "ok: a second watcher refuses with status 6: $(cat "$T/err")"
  idle_end_watcher
}

# Bad durations: one line, status 2, nothing started.
case_idle_bad_duration() {
  local duration
  for duration in 0 5x -3 1.5m 25h; do
    saver_run --idle "$duration"
    ((STATUS == 2)) || fail "--idle $duration ended with $STATUS, not 2"
    [[ $(wc -l < "$T/err") == 1 && $(cat "$T/err") == *"'$duration'"* ]] || fail "--idle $duration said: $(cat "$T/err")"
  done
  note "ok: bad durations are refused with status 2"
  DISPLAY='' saver_run --idle 5 --backend x11
  ((STATUS == 3)) || fail "with no display the watcher ended with $STATUS, not 3: $(cat "$T/err")"
  [[ $(wc -l < "$T/err") == 1 ]] || fail "with no display it said: $(cat "$T/err")"
  note "ok: no display: status 3: $(cat "$T/err")"
}

# The server's screen saver turned off ("xset s off", as players do), or
# suspended by a client (XScreenSaverSuspend): no saver; once back on, the saver
# comes.
case_idle_x11_kept_awake() {
  trap 'timeout 5 xset s default' EXIT
  timeout 5 xset s off || fail "xset s off failed"
  idle_watch
  idle_expect_no_saver $((IDLE_SECONDS * 2 + 1)) "the server's screen saver is off"
  timeout 5 xset s default
  idle_expect_saver "once the server's screen saver is on again"
  idle_input
  wait_until "$E2E_WAIT" idle_no_saver || fail "input does not end the saver"

  timeout -k 2 "$E2E_LIMIT" "$E2E_XPROBE" suspend-saver > "$T/suspender" 2>&1 &
  local suspender=$!
  e2e_track "$suspender"
  wait_until "$E2E_WAIT" grep -q suspended "$T/suspender" || fail "could not suspend: $(cat "$T/suspender")"
  idle_expect_no_saver $((IDLE_SECONDS * 2 + 1)) "a client suspends the screen saver"
  kill -TERM "$suspender"
  idle_expect_saver "once the client ended its suspension"
  idle_end_watcher
}

# An XScreenSaver daemon on the display: the watcher says so and leaves.
case_idle_beside_xscreensaver() {
  xss_daemon_start
  saver_run --idle 5
  ((STATUS == 6)) || fail "beside the daemon the watcher ended with $STATUS, not 6: $(cat "$T/err")"
  [[ $(wc -l < "$T/err") == 1 && $(cat "$T/err") == *XScreenSaver* ]] || fail "it said: $(cat "$T/err")"
  note "ok: refused beside the daemon: $(cat "$T/err")"
}

# A client holding an idle inhibitor on a visible window keeps the saver away;
# once it is gone, the saver comes.
case_idle_wayland_inhibitor() {
  timeout -k 2 "$E2E_LIMIT" "$E2E_BUILD_ROOT/release/tests/e2e/tools/wlinhibit" > "$T/inhibitor" 2>&1 &
  local inhibitor=$!
  e2e_track "$inhibitor"
  wait_until "$E2E_WAIT" grep -q inhibiting "$T/inhibitor" || fail "the inhibitor did not start: $(cat "$T/inhibitor")"
  idle_watch
  idle_expect_no_saver $((IDLE_SECONDS * 2 + 1)) "a client holds an idle inhibitor"
  kill -TERM "$inhibitor"
  wait_until "$E2E_WAIT" idle_gone "$inhibitor"
  # Sway takes the window's place back; the outputs are told from the background again.
  wait_until "$E2E_WAIT" wl_output_plain "${WL_OUTPUTS[0]}" "$E2E_ROOT_COLOUR" || fail "the inhibitor's window stays"
  wl_references
  idle_expect_saver "once the inhibitor is gone"
  idle_end_watcher
}

e2e_case --on x11 idle_starts_the_saver_again case_idle_starts_the_saver_again "screen saver (MIT-SCREEN-SAVER)"
e2e_case --on wayland idle_starts_the_saver_again_wayland case_idle_starts_the_saver_again "org_kde_kwin_idle on the Wayland compositor"
e2e_case --on x11 idle_second_watcher_refused case_idle_second_watcher_refused
e2e_case --on x11 idle_bad_duration case_idle_bad_duration
e2e_case --on x11 idle_x11_kept_awake case_idle_x11_kept_awake
e2e_case --on x11 idle_beside_xscreensaver case_idle_beside_xscreensaver
e2e_case --on wayland idle_wayland_inhibitor case_idle_wayland_inhibitor
