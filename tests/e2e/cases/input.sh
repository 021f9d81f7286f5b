# shellcheck shell=bash
# What ends the saver and what does not: pointer moves, clicks and keys.
# shellcheck disable=SC2016  # single-quoted $HOME and $T are meant literally

# case_pointer_tolerance: the first move only sets the origin, however far; a
# move of 16 px from it on an axis does not end the saver, 17 px does. Rows:
# the within-16 move and the 17 px move, relative to the origin.
case_pointer_tolerance() {
  local rows=("16 0|17 0" "-16 0|-17 0" "0 16|0 17" "0 -16|0 -17" "16 16|17 -16")
  local row within beyond ox=700 oy=300 dx dy
  for row in "${rows[@]}"; do
    IFS='|' read -r within beyond <<< "$row"
    pointer_move 500 400
    saver_show 1
    pointer_move $ox $oy
    expect_running "the first move, 200 px from where the pointer was"
    read -r dx dy <<< "$within"
    pointer_move $((ox + dx)) $((oy + dy))
    expect_running "a move by $within from the origin"
    read -r dx dy <<< "$beyond"
    pointer_move $((ox + dx)) $((oy + dy))
    expect_ended 0 "a move by $beyond from the origin"
  done
}

# case_first_move_on_other_window: two monitors. The second window's first
# move sets its own origin, however far from the main window's.
case_first_move_on_other_window() {
  saver_show 2
  pointer_move 1500 400
  expect_running "the first move onto the second window"
  pointer_move 1516 384
  expect_running "a move by 16,-16 on the second window"
  pointer_move 1500 417
  expect_ended 0 "a move by 0,17 on the second window"
}

case_buttons_end() {
  local button
  for button in 1 2 3; do
    saver_show 1
    click "$button"
    expect_ended 0 "button $button on the main window"
  done
}

case_keys_end() {
  local key
  for key in a Escape Return space; do
    saver_show 1
    type_key "$key"
    expect_ended 0 "the key $key"
  done
}

# Keys that type nothing, Tab, Alt+key and the wheel leave the saver running.
case_inputs_that_do_not_end() {
  saver_show 1
  local key
  for key in Shift_L Control_L Tab shift+Tab F1 Left alt+a; do
    type_key "$key"
    expect_running "the key $key"
  done
  for key in 4 5; do
    click "$key"
    expect_running "the wheel (button $key)"
  done
  type_key a
  expect_ended 0 "the key a"
}

# case_keys_follow_focus: two monitors. The first key closes the window shown
# last, which has the focus; the focus moves to the main one; the next key ends.
case_keys_follow_focus() {
  saver_show 2
  local second
  second=$(saver_window 2)
  focus_is "$second" || fail "the focus starts on $(xprobe focus), not the last window $second"
  type_key a
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "the first key did not hide the last window: $(saver_windows)"
  expect_running "the first key"
  wait_until "$E2E_WAIT" focus_is "$MAIN" || fail "the focus did not move to the main window"
  type_key b
  expect_ended 0 "the second key"
}

# case_focus_skips_hidden_windows: three monitors. With the middle window
# hidden by a click, closing the last one gives the focus to the main window.
case_focus_skips_hidden_windows() {
  pointer_move 1400 400
  saver_show 3
  local second third
  second=$(saver_window 2)
  third=$(saver_window 3)
  click 1
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "the click did not hide the middle window"
  expect_running "a click on the middle window"
  focus_is "$third" || fail "the focus left the last window: $(xprobe focus)"
  type_key a
  wait_until "$E2E_WAIT" window_unmapped "$third" || fail "the key did not hide the last window"
  expect_running "a key on the last window"
  wait_until "$E2E_WAIT" focus_is "$MAIN" || fail "the focus went to $(xprobe focus), not the main window"
  type_key a
  expect_ended 0 "a key on the main window"
}

e2e_case --on x11 pointer_tolerance case_pointer_tolerance
e2e_case --on x11 buttons_end case_buttons_end
e2e_case --on x11 keys_end case_keys_end
e2e_case --on x11 inputs_that_do_not_end case_inputs_that_do_not_end
e2e_case --on x11 --layout dual first_move_on_other_window case_first_move_on_other_window
e2e_case --on x11 --layout dual keys_follow_focus case_keys_follow_focus
e2e_case --on x11 --layout triple focus_skips_hidden_windows case_focus_skips_hidden_windows
