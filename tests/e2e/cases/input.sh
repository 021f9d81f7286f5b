# shellcheck shell=bash
# What ends the saver and what does not: pointer moves, clicks and keys.

# case_pointer_tolerance FIRST WITHIN... BEYOND (points "X Y"): with the
# pointer at 500,400 when the saver starts, the move to FIRST only sets the
# origin; each move to a WITHIN point, 16 px or less from it on each axis,
# leaves the saver running; the move to BEYOND, 17 px away on an axis, ends it.
case_pointer_tolerance() {
  local first=$1 beyond=${*: -1} p
  local -a within=("${@:2:$#-2}")
  pointer_move 500 400
  saver_show 1
  # shellcheck disable=SC2086
  pointer_move $first
  expect_running "the first move, to $first"
  for p in "${within[@]}"; do
    # shellcheck disable=SC2086
    pointer_move $p
    expect_running "a move to $p, 16 px or less from the origin on each axis"
  done
  # shellcheck disable=SC2086
  pointer_move $beyond
  expect_ended 0 "a move to $beyond, 17 px from the origin"
}
# Under Wine the window that appears under the still pointer takes 500,400 as
# its first move (see driver-wine.sh): a first move of one pixel along the
# other axis keeps the origin known on the axis under test either way.
e2e_case pointer_tolerance_x case_pointer_tolerance "500 401" "516 400" "484 401" "516 416" "517 400"
e2e_case pointer_tolerance_y case_pointer_tolerance "501 400" "500 416" "501 384" "516 416" "500 383"
# On X the first move may be far from where the pointer was when the saver
# started.
e2e_case --on x11,gnome pointer_tolerance_far_first_move_right case_pointer_tolerance "700 300" "716 300" "717 300"
e2e_case --on x11,gnome pointer_tolerance_far_first_move_left case_pointer_tolerance "700 300" "684 300" "683 300"
e2e_case --on x11,gnome pointer_tolerance_far_first_move_down case_pointer_tolerance "700 300" "700 316" "700 317"
e2e_case --on x11,gnome pointer_tolerance_far_first_move_up case_pointer_tolerance "700 300" "700 284" "700 283"
e2e_case --on x11,gnome pointer_tolerance_far_first_move_diagonal case_pointer_tolerance "700 300" "716 316" "717 284"

# case_first_move_on_other_window: two monitors. The second window has not
# seen the pointer; moving onto it is its first move, however far, and sets
# its own origin there.
case_first_move_on_other_window() {
  local p
  pointer_move 500 400
  saver_show 2
  pointer_move 1424 400
  expect_running "the first move onto the second window, 924 px away"
  for p in "1440 384" "1408 416"; do
    # shellcheck disable=SC2086
    pointer_move $p
    expect_running "a move to $p, 16 px from the second window's origin"
  done
  pointer_move 1424 417
  expect_ended 0 "a move 17 px down from the second window's origin"
}
e2e_case --layout dual first_move_on_other_window case_first_move_on_other_window

# case_button_ends BUTTON: a press of any of the three buttons on the main
# window ends the saver.
case_button_ends() {
  saver_show 1
  click "$1"
  expect_ended 0 "button $1 on the main window"
}
e2e_case button_1_ends case_button_ends 1
e2e_case button_2_ends case_button_ends 2
e2e_case button_3_ends case_button_ends 3

# case_key_ends KEY: a key that types a character ends the saver.
case_key_ends() {
  saver_show 1
  type_key "$1"
  expect_ended 0 "the key $1"
}
e2e_case key_a_ends case_key_ends a
e2e_case key_escape_ends case_key_ends Escape
e2e_case key_return_ends case_key_ends Return
e2e_case key_space_ends case_key_ends space

# case_inputs_that_do_not_end: keys that type nothing, Tab, and Alt with a
# letter leave the saver running and its window shown; then a letter ends it.
case_inputs_that_do_not_end() {
  saver_show 1
  local key
  for key in Shift_L Control_L Tab shift+Tab F1 Left Up alt+a; do
    type_key "$key"
    expect_running "the key $key"
  done
  has_mapped_savers 1 || fail "the saver window was hidden: $(saver_windows)"
  type_key a
  expect_ended 0 "the key a"
}
e2e_case inputs_that_do_not_end case_inputs_that_do_not_end

# case_wheel_does_not_end: turning the wheel (buttons 4 and 5) is no click.
case_wheel_does_not_end() {
  saver_show 1
  local button
  for button in 4 5; do
    click "$button"
    expect_running "the wheel (button $button)"
  done
  type_key a
  expect_ended 0 "the key a"
}
e2e_case wheel_does_not_end case_wheel_does_not_end

# case_keys_follow_focus: two monitors. The keyboard focus starts on the
# window shown last; the first key hides that one, the focus moves to the main
# window, and the next key ends the saver.
case_keys_follow_focus() {
  saver_show 2
  local second
  second=$(saver_window 2)
  focus_is "$second" || fail "the focus starts on $(focused_window), not the last window $second"
  type_key x
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "the first key did not hide the last window: $(saver_windows)"
  expect_running "the first key"
  [[ $(grep -c '^[^ ]* [^ ]* mapped ' <<< "$(saver_windows)") -eq 1 ]] && window_mapped "$MAIN" ||
    fail "the main window should be the one shown: $(saver_windows)"
  wait_until "$E2E_WAIT" focus_is "$MAIN" || fail "the focus did not move to the main window"
  type_key y
  expect_ended 0 "the second key"
}
e2e_case --on x11,wine,gnome --layout dual keys_follow_focus case_keys_follow_focus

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
  focus_is "$third" || fail "the focus left the last window: $(focused_window)"
  type_key a
  wait_until "$E2E_WAIT" window_unmapped "$third" || fail "the key did not hide the last window"
  expect_running "a key on the last window"
  wait_until "$E2E_WAIT" focus_is "$MAIN" || fail "the focus went to $(focused_window), not the main window"
  type_key a
  expect_ended 0 "a key on the main window"
}
# Not on gnome: when the focused window unmaps, Mutter gives the keyboard to
# the window under the pointer, and here the pointer is over the middle
# monitor, whose window is hidden: no window gets it.
e2e_case --on x11,wine --layout triple focus_skips_hidden_windows case_focus_skips_hidden_windows

# case_another_program_activated_ends: another program's window taking the
# activation (Alt+Tab, a click on it) ends the saver, as the system's own
# savers do, rather than leaving it running hidden behind.
case_another_program_activated_ends() {
  local out
  pointer_move 500 400
  saver_show 2
  out=$(probe activate 1500) || fail "winprobe could not activate a window: $out"
  note "$out"
  expect_ended 0 "another program's window taking the activation"
}
e2e_case --on wine --layout dual another_program_activated_ends case_another_program_activated_ends
