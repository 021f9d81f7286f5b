# shellcheck shell=bash
# The saver's windows: one per monitor, the main one, and the picture on them.

# case_monitors_seen: the platform sees exactly the layout's monitors, in
# order, the first one primary.
case_monitors_seen() { expect_monitors_seen; }
e2e_case monitors_single case_monitors_seen
e2e_case --layout dual monitors_dual case_monitors_seen
e2e_case --layout triple monitors_triple case_monitors_seen

# case_windows_cover_monitors: a window per monitor covering it exactly, made
# in monitor order (the primary's first: the main one), with what the
# platform adds (expect_saver_windows_look); a click on the main window ends
# the saver and nothing of it stays (expect_saver_gone).
case_windows_cover_monitors() {
  local i line
  pointer_move 500 400
  saver_show "$E2E_MONITOR_COUNT"
  local -a lines
  mapfile -t lines < <(saver_windows)
  ((${#lines[@]} == E2E_MONITOR_COUNT)) || fail "${#lines[@]} windows for $E2E_MONITOR_COUNT monitors: ${lines[*]}"
  for ((i = 0; i < E2E_MONITOR_COUNT; i++)); do
    line=${lines[$i]}
    note "$line"
    [[ $line == "$(saver_window $((i + 1))) ${E2E_MONITORS[$i]} mapped"* ]] ||
      fail "window $((i + 1)) is '$line', not ${E2E_MONITORS[$i]} mapped"
  done
  expect_saver_windows_look
  click 1
  expect_ended 0 "a click on the main window"
  expect_saver_gone
}
e2e_case windows_single case_windows_cover_monitors
e2e_case --layout dual windows_dual case_windows_cover_monitors
e2e_case --layout triple windows_triple case_windows_cover_monitors

# case_clicks_hide_other_windows: every monitor but the first, last first: a
# click hides the window it lands on only, the pointer stays hidden and the
# saver goes on; then a click on the main window ends it.
case_clicks_hide_other_windows() {
  local i w h x y id
  pointer_move 500 400
  saver_show "$E2E_MONITOR_COUNT"
  for ((i = E2E_MONITOR_COUNT - 1; i >= 1; i--)); do
    read -r w h x y <<< "$(rect_parts "${E2E_MONITORS[$i]}")"
    id=$(saver_window $((i + 1)))
    pointer_move $((x + w / 2)) $((y + h / 2))
    expect_running "the first move onto monitor $i's window"
    click 1
    wait_until "$E2E_WAIT" window_unmapped "$id" || fail "a click on monitor $i's window did not hide it: $(saver_windows)"
    has_mapped_savers "$i" || fail "a click on monitor $i's window hid others: $(saver_windows)"
    expect_running "a click on monitor $i's window"
    expect_pointer_hidden "over a hidden window"
  done
  window_mapped "$MAIN" || fail "the main window went: $(saver_windows)"
  pointer_move 500 400
  expect_running "moving back onto the main window"
  click 1
  expect_ended 0 "a click on the main window"
}
e2e_case --layout triple clicks_hide_other_windows case_clicks_hide_other_windows

# case_starts_from_screen: three monitors, the root plain with the left half of
# each monitor in its own colour. Each window starts from its own monitor's
# part of the screen and changes over time.
case_starts_from_screen() {
  local rects=() colours=(c03030 3050c0 c0a020) i w h x y
  rects=("${E2E_MONITORS[@]}")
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

e2e_case --on x11 --layout triple starts_from_screen case_starts_from_screen

# case_picture_starts_from_the_screen_and_changes: with the X root a solid
# colour, every monitor first shows mostly that colour (the picture is a copy
# of the screen), and then more and more pixels differ from it.
case_picture_starts_from_the_screen_and_changes() {
  local i shot share first=() last=() done_count n=0
  pointer_move 500 400
  saver_start /s
  # The first screenshot as soon as X has the windows mapped (asking X is much
  # quicker than asking Wine), before many ticks have painted over the copy.
  wait_until "$E2E_WAIT" _x_has_saver_windows "$E2E_MONITOR_COUNT" || fail "X never mapped the saver windows"
  screenshot "$T/shot0.png" || fail "no screenshot"
  wait_until "$E2E_WAIT" has_mapped_savers "$E2E_MONITOR_COUNT" || fail "the saver windows did not show: $(saver_windows)"
  for ((i = 0; i < E2E_MONITOR_COUNT; i++)); do
    share=$(share_of_colour "$T/shot0.png" "${E2E_MONITORS[$i]}" "#$E2E_ROOT_COLOUR")
    note "monitor $i at first: $share of the pixels are the root colour"
    less_than "$share" 0.5 && fail "monitor $i at first shows only $share of the root colour"
    first[i]=$share
    last[i]=$share
  done
  # Screenshots until every monitor has lost a fifth of the root colour; the
  # share may only go down on the way.
  for ((n = 1; n <= 30; n++)); do
    sleep 0.5
    shot="$T/shot$n.png"
    screenshot "$shot" || fail "no screenshot"
    done_count=0
    for ((i = 0; i < E2E_MONITOR_COUNT; i++)); do
      share=$(share_of_colour "$shot" "${E2E_MONITORS[$i]}" "#$E2E_ROOT_COLOUR")
      less_than "$(awk -v a="${last[i]}" 'BEGIN { print a + 0.02 }')" "$share" &&
        fail "monitor $i went back towards the root colour: ${last[i]} then $share"
      last[i]=$share
      less_than "$share" "$(awk -v a="${first[i]}" 'BEGIN { print a - 0.2 }')" && done_count=$((done_count + 1))
    done
    note "shot $n: ${last[*]}"
    (( done_count == E2E_MONITOR_COUNT )) && break
  done
  (( done_count == E2E_MONITOR_COUNT )) || fail "the picture did not change enough on every monitor: ${first[*]} -> ${last[*]}"
  rm -f "$T"/shot*.png
  click 1
  expect_ended 0 "a click on the main window"
}

# True when X shows COUNT windows named "Parqueta" (Wine names the X window
# after the Windows one).
_x_has_saver_windows() {
  [[ $(xdotool search --onlyvisible --name '^Parqueta$' 2> /dev/null | wc -l) -ge $1 ]]
}
e2e_case --on wine --layout triple picture_starts_from_the_screen_and_changes case_picture_starts_from_the_screen_and_changes

# case_primary_window_is_main: two monitors with the second one primary: its
# window is made first and is the main one. (Wine always puts the primary
# monitor at 0,0 and first.)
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
e2e_case --on x11 --layout dual primary_window_is_main case_primary_window_is_main
