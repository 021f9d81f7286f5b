# shellcheck shell=bash
# What ends the saver: pointer moves, clicks and keys.

# test_mouse_tolerance AXIS (x or y), one monitor. The window appears under
# the still pointer at 500,400, which Wine reports as its first move. The
# test's own first move is one pixel along the other axis, so whether or not
# it merged with that first report, the origin on AXIS is 500 (x) or 400 (y).
test_mouse_tolerance() {
  local axis=$1 first within beyond p
  if [[ $axis == x ]]; then
    first="500 401"; within=("516 400" "484 401" "516 416"); beyond="517 400"
  else
    first="501 400"; within=("500 416" "501 384" "516 416"); beyond="500 383"
  fi
  pointer_to 500 400
  saver_start /s
  wait_saver_windows 1
  # shellcheck disable=SC2086
  pointer_to $first
  expect_saver_running "the first move, to $first"
  for p in "${within[@]}"; do
    # shellcheck disable=SC2086
    pointer_to $p
    expect_saver_running "a move to $p, 16 px or less from the origin on each axis"
  done
  # shellcheck disable=SC2086
  pointer_to $beyond
  expect_saver_exits_cleanly "a move to $beyond, 17 px from the origin"
}

# test_first_move_on_another_window: two monitors. The second window has not
# seen the pointer; moving onto it is its first move, however far, and sets
# its origin there.
test_first_move_on_another_window() {
  local p
  pointer_to 500 400
  saver_start /s
  wait_saver_windows 2
  pointer_to 1424 400
  expect_saver_running "the first move onto the second window, 924 px away"
  for p in "1440 384" "1408 416"; do
    # shellcheck disable=SC2086
    pointer_to $p
    expect_saver_running "a move to $p, 16 px from the second window's origin"
  done
  pointer_to 1424 417
  expect_saver_exits_cleanly "a move 17 px down from the second window's origin"
}

test_click_on_main_window_ends() {
  pointer_to 500 400
  saver_start /s
  wait_saver_windows "$E2E_MONITOR_COUNT"
  xdotool click 1
  expect_saver_exits_cleanly "a click on the main window"
}

# test_click_on_other_windows_hides_them: every monitor but the first, last
# first: a click hides that window only; then a click on the main one ends.
test_click_on_other_windows_hides_them() {
  local i rect parsed w h x y left
  pointer_to 500 400
  saver_start /s
  wait_saver_windows "$E2E_MONITOR_COUNT"
  for ((i = E2E_MONITOR_COUNT - 1; i >= 1; i--)); do
    parsed=$(_display_parse_rect "${E2E_MONITORS[$i]}")
    read -r w h x y <<< "$parsed"
    pointer_to $((x + w / 2)) $((y + h / 2))
    expect_saver_running "moving onto monitor $i's window"
    xdotool click 1
    wait_saver_windows "$i"
    left=$(visible_saver_windows)
    grep -q " rect=$(rect_ltrb "${E2E_MONITORS[$i]}") " <<< "$left" && fail "monitor $i's window is still visible"
    expect_saver_running "a click on monitor $i's window"
  done
  pointer_to 500 400
  expect_saver_running "moving back to where the pointer started"
  xdotool click 1
  expect_saver_exits_cleanly "a click on the main window"
}

# test_keys_that_do_not_end: keys that make no character, Tab, and Alt with
# a letter leave the saver running; one monitor.
test_keys_that_do_not_end() {
  local key
  pointer_to 500 400
  saver_start /s
  wait_saver_windows 1
  for key in Shift_L Tab F1 Up alt+a; do
    press "$key"
    expect_saver_running "the key $key"
  done
  [[ $(count_lines "$(visible_saver_windows)") -eq 1 ]] || fail "the saver window was hidden"
  xdotool click 1
  expect_saver_exits_cleanly "a click"
}

# test_key_ends KEY: one monitor.
test_key_ends() {
  pointer_to 500 400
  saver_start /s
  wait_saver_windows 1
  press "$1"
  expect_saver_exits_cleanly "the key $1"
}

# test_keys_on_two_monitors: the first character hides the window made last
# (it has the focus); the next one, going to the main window, ends the saver.
test_keys_on_two_monitors() {
  local left
  pointer_to 500 400
  saver_start /s
  wait_saver_windows 2
  press x
  wait_saver_windows 1
  left=$(visible_saver_windows)
  [[ $(field "$left" rect) == "$(rect_ltrb "${E2E_MONITORS[0]}")" ]] || fail "the wrong window was hidden: $left is left"
  expect_saver_running "the first key"
  press y
  expect_saver_exits_cleanly "the second key"
}
