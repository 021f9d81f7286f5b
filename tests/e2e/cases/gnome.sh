# shellcheck shell=bash
# The saver on GNOME's Mutter (lib/driver-gnome.sh), which has no layer-shell
# and no screen copy: fullscreen windows whose pictures start from black, the
# window manager's own close, monitors switched off and on while it runs,
# and a monitor at scale 2. The exit rules, the clicks that hide windows, the
# cover and the snapshots run as the shared cases.

# gn_black_share FILE: the fraction of the picture's pixels that are black.
gn_black_share() {
  convert_ "$1" -fill white +opaque '#000000' -fill black -opaque '#000000' -negate -format '%[fx:mean]' info:
}

# gn_snapshot_after SECONDS: the saver on the one monitor, space that many
# seconds after it shows; prints the picture's path.
gn_snapshot_after() {
  saver_show 1
  sleep "$1"
  type_key space
  expect_ended 0 "space" > /dev/null
  local out
  out=$(cat "$T/out")
  [[ $out =~ ^Pic\ saved\ as\ (.*/Pic[0-9]{17}\.png)$ ]] || fail "stdout is '$out'"
  echo "${BASH_REMATCH[1]}"
}

# case_gn_starts_from_black: with no screen copy the picture starts black: a
# snapshot taken at once is mostly black; one taken three seconds later is
# much less so (painting goes on), both the monitor's size. Some random
# set-ups leave black as it is for a long time (pens that AND, or do
# nothing): the later snapshot is tried with up to four set-ups.
case_gn_starts_from_black() {
  local early late early_share late_share try
  early=$(gn_snapshot_after 0) || exit 1
  check_picture "$early" 1024 768 000000
  early_share=$(gn_black_share "$early")
  rm -f "$early"
  less_than "$early_share" 0.5 && fail "the first picture is not mostly black ($early_share)"
  for try in 1 2 3 4; do
    late=$(gn_snapshot_after 3) || exit 1
    check_picture "$late" 1024 768 000000
    late_share=$(gn_black_share "$late")
    rm -f "$late"
    note "black: $early_share at once, $late_share three seconds later (set-up $try)"
    less_than "$late_share" "$(awk -v a="$early_share" 'BEGIN { print a - 0.2 }')" && return 0
  done
  fail "painting did not go on with any of four set-ups"
}
e2e_case --on gnome gnome_starts_from_black case_gn_starts_from_black

# case_gn_window_manager_close: two monitors. Mutter's close (Alt+F4, which
# the saver never sees as a key) on the focused window, the second one,
# hides it and the saver goes on; on the main window it ends the saver. The
# compositor's pings were answered.
case_gn_window_manager_close() {
  saver_show 2
  local second
  second=$(saver_window 2)
  wait_until "$E2E_WAIT" focus_is "$second" || fail "the focus is on '$(focused_window)', not the second window"
  type_key alt+F4
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "Alt+F4 did not hide the second window: $(saver_windows)"
  expect_running "the window manager's close of the second window"
  window_mapped "$MAIN" || fail "the main window went too: $(saver_windows)"
  wait_until "$E2E_WAIT" focus_is "$MAIN" || fail "the focus is on '$(focused_window)', not the main window"
  type_key alt+F4
  expect_ended 0 "the window manager's close of the main window"
  local pings pongs
  pings=$(grep -c 'xdg_wm_base@[0-9]*\.ping(' "$T/wayland.log")
  pongs=$(grep -c -- '-> xdg_wm_base@[0-9]*\.pong(' "$T/wayland.log")
  note "pings $pings, pongs $pongs"
  ((pings == pongs)) || fail "$pings pings, $pongs pongs"
}
e2e_case --on gnome --layout dual gnome_window_manager_close case_gn_window_manager_close

# case_gn_monitors_follow: two monitors. The second is switched off while the
# saver runs: its window goes and the main one paints on; switched on again
# it gets a new window, drawn and covering it; a click on the main window
# ends the saver.
case_gn_monitors_follow() {
  saver_show 2
  local second
  second=$(saver_window 2)
  gn_input apply "Meta-0:0:0:1" || fail "could not switch the second monitor off"
  wait_until "$E2E_WAIT" eval "gn_surfaces | grep -q '^surface=$second .* gone=yes'" ||
    fail "the second monitor's window stays: $(gn_surfaces)"
  expect_running "the second monitor switched off"
  gn_input apply "Meta-0:0:0:1,Meta-1:1024:0:1" || fail "could not switch the second monitor on"
  wait_until "$E2E_WAIT" has_mapped_savers 2 || fail "no window for the monitor switched on: $(saver_windows)"
  local added line
  added=$(saver_windows | grep ' mapped ' | grep -v "^$MAIN " | cut -d' ' -f1)
  line=$(gn_surfaces | grep "^surface=$added ")
  note "$line"
  [[ $(gn_field "$line" output) == "800x600+1024+0*1" && $(gn_field "$line" buffer) == 800x600 &&
    $(gn_field "$line" configured) == 800x600 ]] || fail "the new window does not cover the monitor: $line"
  expect_running "the second monitor switched on"
  click 1
  expect_ended 0 "a click on the main window"
}
e2e_case --on gnome --layout dual gnome_monitors_follow case_gn_monitors_follow

# case_gn_scale_2: the monitor at scale 2: the window is configured to half
# the mode and draws in the mode's real pixels.
case_gn_scale_2() {
  gn_input apply "Meta-0:0:0:2" || fail "could not set scale 2"
  saver_show 1
  local line w h
  line=$(gn_surfaces | grep '^surface=')
  note "$line"
  IFS=x read -r w h <<< "$(gn_field "$line" mode)"
  [[ $(gn_field "$line" configured) == "$((w / 2))x$((h / 2))" ]] || fail "not configured to half the mode: $line"
  [[ $(gn_field "$line" buffer) == "${w}x$h" ]] || fail "the buffer is not the mode's size: $line"
  [[ $(gn_field "$line" scale) == 2 || $(gn_field "$line" viewport) == "$((w / 2))x$((h / 2))" ]] ||
    fail "the buffer is neither at scale 2 nor viewed at the logical size: $line"
  type_key space
  expect_ended 0 "space"
  local out
  out=$(cat "$T/out")
  [[ $out =~ ^Pic\ saved\ as\ (.*/Pic[0-9]{17}\.png)$ ]] || fail "stdout is '$out'"
  check_picture "${BASH_REMATCH[1]}" "$w" "$h" 000000
}
e2e_case --on gnome --layout large gnome_scale_2 case_gn_scale_2
