# shellcheck shell=bash
# The saver's windows: one per monitor, the main one, and the picture on them.
# shellcheck disable=SC2016  # single-quoted $HOME and $T are meant literally

# case_windows_cover_monitors LAYOUT: a window per monitor covering it exactly,
# the primary's first; override-redirect, mapped, named and classed; the
# pointer hidden and grabbed with the keyboard, which goes to the last window.
case_windows_cover_monitors() {
  local layout rects=() i line
  layout=${E2E_LAYOUTS[$1]}
  IFS=, read -r -a rects <<< "$layout"
  saver_show "${#rects[@]}"
  local -a lines
  mapfile -t lines < <(saver_windows)
  ((${#lines[@]} == ${#rects[@]})) || fail "${#lines[@]} windows for ${#rects[@]} monitors: ${lines[*]}"
  for ((i = 0; i < ${#rects[@]}; i++)); do
    line=${lines[$i]}
    [[ $line == *" ${rects[$i]} mapped override parqueta/Parqueta" ]] ||
      fail "window $((i + 1)) is '$line', not ${rects[$i]} mapped override parqueta/Parqueta"
  done
  local id
  id=$(saver_window 1)
  xprop_ -id "$id" WM_NAME WM_CLASS | tr -d '\n' | grep -q 'WM_NAME(STRING) = "Parqueta"WM_CLASS(STRING) = "parqueta", "Parqueta"' ||
    fail "the main window's WM_NAME and WM_CLASS: $(xprop_ -id "$id" WM_NAME WM_CLASS)"
  local cursor
  cursor=$(xprobe cursor)
  [[ $cursor == blank || $cursor == unknown ]] || fail "the pointer shows: $cursor"
  xprobe grabbed || fail "the keyboard and pointer are not both grabbed"
  focus_is "$(saver_window "${#rects[@]}")" || fail "the keyboard focus is on $(xprobe focus), not the last window"
  [[ -e $XDG_RUNTIME_DIR/parqueta.lock ]] || fail "no lock file in XDG_RUNTIME_DIR"
  note "ok: ${lines[*]}; pointer $cursor; grabs held"
  click 1
  expect_ended 0 "a click on the main window"
  [[ -z $(saver_windows) ]] || fail "windows left after the end: $(saver_windows)"
  ! xprobe grabbed > /dev/null || fail "the grabs outlive the saver"
  [[ $(xprobe cursor) != blank ]] || fail "the pointer stays hidden after the end"
}

# case_starts_from_screen: three monitors, the root plain with the left half of
# each monitor in its own colour. Each window starts from its own monitor's
# part of the screen and changes over time.
case_starts_from_screen() {
  local rects=() colours=(c03030 3050c0 c0a020) i w h x y
  IFS=, read -r -a rects <<< "${E2E_LAYOUTS[triple]}"
  for ((i = 0; i < 3; i++)); do
    IFS='x+' read -r w h x y <<< "${rects[$i]}"
    xprobe fill "${colours[$i]}" "$x" "$y" $((w / 2)) "$h"
  done
  saver_show 3
  # Past every window's first full paint, which replaces whatever was on the
  # screen: the windows tick in the order they were made, the last one last.
  xprobe changes "$(saver_window 3)" 2 "$E2E_WAIT" > /dev/null || fail "window 3 does not change"
  local id left right
  for ((i = 0; i < 3; i++)); do
    IFS='x+' read -r w h x y <<< "${rects[$i]}"
    id=$(saver_window $((i + 1)))
    left=$(xprobe share "$id" "${colours[$i]}" 0 0 $((w / 2)) "$h")
    right=$(xprobe share "$id" "$E2E_ROOT_COLOUR" $((w / 2)) 0 $((w - w / 2)) "$h")
    note "window $((i + 1)): left half ${left}/1000 #${colours[$i]}, right half ${right}/1000 #$E2E_ROOT_COLOUR"
    ((left >= 100 && right >= 100)) || fail "window $((i + 1)) did not start from the screen under it"
  done
  for ((i = 1; i <= 3; i++)); do
    xprobe changes "$(saver_window "$i")" 5 "$E2E_WAIT" > /dev/null || fail "window $i stopped changing"
  done
  click 1
  expect_ended 0 "a click on the main window"
}

# case_primary_window_is_main: two monitors with the second one primary: its
# window is made first and is the main one.
case_primary_window_is_main() {
  timeout 10 xrandr --output DUMMY1 --primary > /dev/null 2>&1 || true
  wait_until "$E2E_WAIT" bash -c 'xrandr --listmonitors | grep -q "+\*DUMMY1"' || fail "DUMMY1 did not become primary"
  saver_show 2
  local lines
  lines=$(saver_windows)
  [[ $(sed -n 1p <<< "$lines") == *" ${E2E_MONITORS[1]} mapped "* ]] || fail "the first window is not on the primary monitor: $lines"
  local other
  other=$(saver_window 2)
  [[ $(sed -n 2p <<< "$lines") == *" ${E2E_MONITORS[0]} mapped "* ]] || fail "the second window: $lines"
  click 1
  wait_until "$E2E_WAIT" window_unmapped "$other" || fail "a click on the non-primary window did not hide it"
  expect_running "a click on the non-primary monitor's window"
  pointer_move 1500 400
  click 1
  expect_ended 0 "a click on the primary monitor's window"
  timeout 10 xrandr --output DUMMY0 --primary > /dev/null 2>&1 || true
}

# case_clicks_hide_other_windows: three monitors. A click hides the window it
# lands on, the pointer stays hidden, the saver goes on; a click on the main
# window ends it.
case_clicks_hide_other_windows() {
  pointer_move 2100 200
  saver_show 3
  local second third
  second=$(saver_window 2)
  third=$(saver_window 3)
  click 1
  wait_until "$E2E_WAIT" window_unmapped "$third" || fail "a click on the third window did not hide it: $(saver_windows)"
  expect_running "a click on the third window"
  pointer_move 1400 400
  click 1
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "a click on the second window did not hide it: $(saver_windows)"
  expect_running "a click on the second window"
  window_mapped "$MAIN" || fail "the main window went: $(saver_windows)"
  local cursor
  cursor=$(xprobe cursor)
  [[ $cursor == blank || $cursor == unknown ]] || fail "over a hidden window the pointer shows: $cursor"
  pointer_move 500 400
  expect_running "the first move onto the main window"
  click 1
  expect_ended 0 "a click on the main window"
}

e2e_case --on x11 windows_single case_windows_cover_monitors single
e2e_case --on x11 --layout dual windows_dual case_windows_cover_monitors dual
e2e_case --on x11 --layout dual primary_window_is_main case_primary_window_is_main
e2e_case --on x11 --layout triple windows_triple case_windows_cover_monitors triple
e2e_case --on x11 --layout triple starts_from_screen case_starts_from_screen
e2e_case --on x11 --layout triple clicks_hide_other_windows case_clicks_hide_other_windows
