# shellcheck shell=bash
# The X11 saver and signals, other clients' grabs, and a killed instance.
# shellcheck disable=SC2016  # single-quoted $HOME and $T are meant literally

case_signals_end_cleanly() {
  local signal
  for signal in TERM INT; do
    saver_show 1
    kill -"$signal" "$PQ_PID"
    expect_ended 0 "SIG$signal"
    [[ -z $(saver_windows) ]] || fail "windows left after SIG$signal: $(saver_windows)"
    ! xprobe grabbed > /dev/null || fail "the grabs outlive the saver"
  done
}

# hold_grabs: another client takes the keyboard and pointer and keeps them
# until the test ends.
hold_grabs() {
  timeout -k 2 "$E2E_LIMIT" "$E2E_XPROBE" hold-grabs > "$T/holder" 2>&1 &
  e2e_track "$!"
  e2e_track "$(child_of "$!")"
  wait_until "$E2E_WAIT" grep -q held "$T/holder" || fail "could not take the grabs: $(cat "$T/holder")"
}

# With the grabs held elsewhere for good, the saver says so and runs anyway.
case_saver_without_grabs() {
  hold_grabs
  saver_show 1
  wait_until "$E2E_WAIT" grep -q "^parqueta: could not grab the keyboard and pointer" "$T/err" ||
    fail "no word about the grabs on stderr: $(cat "$T/err")"
  expect_running "failing to grab"
  kill -TERM "$PQ_PID"
  expect_ended 0 "SIGTERM"
}

# SIGTERM while the saver is still starting: its window is up and it is trying
# for the grabs another client holds (it tries for about a second).
case_sigterm_while_starting() {
  hold_grabs
  saver_start /s
  timeout -k 2 "$E2E_WAIT" "$E2E_XPROBE" wait-mapped 1 "$E2E_WAIT" || fail "no saver window"
  kill -TERM "$PQ_PID"
  expect_ended 0 "SIGTERM while starting"
}

# A killed instance leaves its lock file but never blocks the next one.
case_recovery_after_kill() {
  saver_show 1
  kill -KILL "$PQ_PID"
  expect_ended 137 "kill -9"
  wait_until "$E2E_WAIT" bash -c '[[ -z $("$0" savers) ]]' "$E2E_XPROBE" || fail "the killed saver's windows stay"
  [[ -e $XDG_RUNTIME_DIR/parqueta.lock ]] || note "note: no lock file left behind"
  saver_show 1
  xprobe grabbed > /dev/null || fail "the new saver does not hold the grabs"
  click 1
  expect_ended 0 "a click on the new saver"
}

e2e_case --on x11 signals_end_cleanly case_signals_end_cleanly
e2e_case --on x11 saver_without_grabs case_saver_without_grabs
e2e_case --on x11 sigterm_while_starting case_sigterm_while_starting
e2e_case --on x11 recovery_after_kill case_recovery_after_kill
