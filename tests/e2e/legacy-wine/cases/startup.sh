# shellcheck shell=bash
# How the saver starts: its command-line switches and the single instance.

# test_switch_ends_at_once ARGS...: ends by itself with status 0 and never
# shows a window.
test_switch_ends_at_once() {
  saver_start "$@"
  local windows i
  for ((i = 0; i < E2E_WAIT * 10; i++)); do
    windows=$(saver_process_windows | grep ' visible=1 ' || true)
    [[ -z $windows ]] || fail "'$*' shows a window: $windows"
    _process_gone "$SAVER_PID" && break
    sleep 0.1
  done
  expect_saver_exits_cleanly
}

# test_unrecognised_switch ARG: a box says "ParamStr(1)=ARG" until OK.
test_unrecognised_switch() {
  local arg=$1 box
  saver_start "$arg"
  wait_message_box
  box=$(message_box)
  e2e_log "$box"
  expect_message_box "$box" "ParamStr(1)=$arg"
  [[ -z $(saver_windows) ]] || fail "saver windows were made for '$arg'"
  expect_saver_running "the box showed"
  click_ok
  expect_saver_exits_cleanly "OK"
}

# test_second_instance MODE: while "/s" runs, "Parqueta.scr MODE" ends at once
# with status 0, adds no window and shows no message.
test_second_instance() {
  local mode=$1 before after
  pointer_to 500 400
  saver_start /s
  wait_saver_windows "$E2E_MONITOR_COUNT"
  before=$(saver_process_windows | sort)
  saver_start_other "$mode"
  process_exits "$OTHER_PID" "$E2E_WAIT" || fail "the second instance ('$mode') is still running"
  (( EXIT_STATUS == 0 )) || fail "the second instance ('$mode') ended with status $EXIT_STATUS"
  after=$(saver_process_windows | sort)
  [[ $after == "$before" ]] || fail "windows changed: before [$before] after [$after]"
  expect_saver_running "a second instance ran"
  press Escape
  expect_saver_exits_cleanly "Escape"
}
