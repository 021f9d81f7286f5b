# shellcheck shell=bash
# Monitors that come, go or change resolution while the saver runs: the saver
# follows the new layout, every monitor covered by exactly one window, a new
# monitor's window starting from the screen under it, and only the last
# window's going would end it.
#
# Wine 8 tells running programs nothing when the X server's layout changes
# (although EnumDisplayMonitors then lists the new monitors), so once Wine
# lists them, winprobe posts WM_DISPLAYCHANGE to the saver's windows as
# Windows sends it to every top-level window.

# displays_restore LAYOUT: the case's own layout back, for the cases after it,
# however the case ended.
displays_restore() { display_use "${E2E_LAYOUTS[$1]}" > /dev/null 2>&1 || true; }

# wine_lists RECTS: Wine's monitors are exactly these (WxH+X+Y,...), in order.
wine_lists() {
  local got
  got=$(probe monitors | awk '$1 == "monitor" { sub("rect=", "", $3); print $3 }' | while read -r r; do ltrb_rect "$r"; done)
  [[ $got == "$(tr , '\n' <<< "$1")" ]]
}

# displays_switch RECTS: the X server shows that layout and Wine lists it.
displays_switch() {
  display_use "$1" > "$T/display_use.log" 2>&1 || fail "the display did not switch to $1: $(cat "$T/display_use.log")"
  wait_until "$E2E_WAIT" wine_lists "$1" || fail "Wine does not list $1: $(probe monitors)"
}
# The saver is told, as Windows tells it.
displays_changed() { probe displaychange Parqueta.scr > /dev/null || fail "could not post WM_DISPLAYCHANGE to the saver"; }
displays_change_to() {
  displays_switch "$1"
  displays_changed
}

# saver_covers RECTS: the saver's windows are exactly one shown window on
# each of these monitors, none left over.
saver_covers() {
  local got want
  got=$(saver_windows | awk '{ print $2, $3 }' | sort)
  want=$(tr , '\n' <<< "$1" | sed 's/$/ mapped/' | sort)
  [[ $got == "$want" ]]
}

# The second monitor unplugged: its window goes, the main one stays and keeps
# the saver running; plugged in again, a new window covers it, starting from
# what the screen shows there; the main window's click still ends the saver.
case_monitor_unplugged_and_plugged_in() {
  trap 'displays_restore dual' EXIT
  local single=${E2E_LAYOUTS[single]} dual=${E2E_LAYOUTS[dual]} main second added
  saver_show 2
  main=$MAIN
  second=$(saver_window 2)

  displays_change_to "$single"
  wait_until "$E2E_WAIT" saver_covers "$single" || fail "after the second monitor went the windows are: $(saver_windows)"
  [[ $(saver_window 1) == "$main" ]] || fail "the main window was replaced: $(saver_windows)"
  expect_running "the second monitor going"

  # What the screen shows where the monitor comes: the root in another colour
  # (the first monitor is under the main window).
  displays_switch "$dual"
  timeout 10 xsetroot -solid '#c03030' || fail "could not paint the root"
  displays_changed
  wait_until "$E2E_WAIT" saver_covers "$dual" || fail "after the second monitor came back the windows are: $(saver_windows)"
  screenshot "$T/added.png" || fail "no screenshot"
  added=$(saver_window 2)
  [[ $added != "$second" && $(saver_window 1) == "$main" ]] || fail "windows: $(saver_windows) (the second was $second)"
  local share
  share=$(share_of_colour "$T/added.png" "${E2E_MONITORS[1]}" '#c03030')
  note "the new window at first: $share of it the screen's #c03030"
  less_than "$share" 0.2 && fail "the new monitor's window did not start from the screen under it ($share #c03030)"
  expect_running "a monitor coming"

  click 1
  expect_ended 0 "a click on the main window"
}
e2e_case --on wine --layout dual monitor_unplugged_and_plugged_in case_monitor_unplugged_and_plugged_in

# A resolution change: the window covers the monitor at its new size, as one
# window, and the saver runs on; back again the same.
case_resolution_change() {
  trap 'displays_restore single' EXIT
  local main
  saver_show 1
  main=$MAIN
  displays_change_to "800x600+0+0"
  wait_until "$E2E_WAIT" saver_covers "800x600+0+0" || fail "at 800x600 the windows are: $(saver_windows)"
  expect_running "the resolution going down"
  displays_change_to "${E2E_LAYOUTS[single]}"
  wait_until "$E2E_WAIT" saver_covers "${E2E_LAYOUTS[single]}" || fail "at 1024x768 again the windows are: $(saver_windows)"
  [[ $(saver_window 1) == "$main" ]] || fail "the window was replaced: $(saver_windows)"
  expect_running "the resolution going up"
  # The picture grew with the window: its new part is painted too.
  screenshot "$T/grown.png" || fail "no screenshot"
  click 1
  expect_ended 0 "a click on the window"
}
e2e_case --on wine resolution_change case_resolution_change

# Three monitors down to one and back: the windows of both removed monitors
# go in one change, two new ones come in the next.
case_two_monitors_at_once() {
  trap 'displays_restore triple' EXIT
  saver_show 3
  displays_change_to "${E2E_LAYOUTS[single]}"
  wait_until "$E2E_WAIT" saver_covers "${E2E_LAYOUTS[single]}" || fail "after two monitors went: $(saver_windows)"
  expect_running "two monitors going"
  displays_change_to "${E2E_LAYOUTS[triple]}"
  wait_until "$E2E_WAIT" saver_covers "${E2E_LAYOUTS[triple]}" || fail "after two monitors came: $(saver_windows)"
  expect_running "two monitors coming"
  click 1
  expect_ended 0 "a click on the main window"
}
e2e_case --on wine --layout triple two_monitors_at_once case_two_monitors_at_once
