# shellcheck shell=bash
# Monitors that come, go or change resolution while the saver runs: the saver
# follows the new layout, every monitor covered by exactly one window, a new
# monitor's window starting from the screen under it and painting, the input
# staying with the saver, and only the last window's going would end it. The
# dummy X driver cannot take its last monitor away, so that one is left to the
# unit tests. How the saver hears of a change is the driver's
# displays_change_to.

# displays_restore LAYOUT: the case's own layout back, for the cases after it,
# however the case ended.
displays_restore() { display_use "${E2E_LAYOUTS[$1]}" > /dev/null 2>&1 || true; }

# saver_covers RECTS: the saver's windows are exactly one shown window on
# each of these monitors, none left over.
saver_covers() {
  local got want
  got=$(saver_windows | awk '{ print $2, $3 }' | sort)
  want=$(tr , '\n' <<< "$1" | sed 's/$/ mapped/' | sort)
  [[ $got == "$want" ]]
}

# screen_areas_change RECT...: what the screen shows in each of these areas
# (WxH+X+Y) changes within E2E_WAIT s; the screenshot on which the last one
# had changed is left in $T/areas.png.
screen_areas_change() {
  local -a first=()
  local i waiting deadline=$((SECONDS + E2E_WAIT))
  screenshot "$T/areas.png" || return 1
  for ((i = 1; i <= $#; i++)); do first[i]=$(_area_signature "${!i}"); done
  while ((SECONDS < deadline)); do
    sleep 0.2
    screenshot "$T/areas.png" || return 1
    waiting=0
    for ((i = 1; i <= $#; i++)); do
      [[ ${first[i]} == changed || $(_area_signature "${!i}") != "${first[i]}" ]] && first[i]=changed || waiting=1
    done
    ((waiting)) || return 0
  done
  return 1
}
_area_signature() { convert_ "$T/areas.png" -crop "$1" +repage -format '%#' info:; }

# expect_new_windows_from_screen COLOUR RECT...: the new windows on these
# monitors paint, and started from what the screen showed there (mostly
# COLOUR, RRGGBB), not from black.
expect_new_windows_from_screen() {
  local colour=$1 rect share
  shift
  screen_areas_change "$@" || fail "the new windows on $* do not all paint"
  for rect in "$@"; do
    share=$(share_of_colour "$T/areas.png" "$rect" "#$colour")
    note "the new window on $rect, painting: $share of it the screen's #$colour"
    # A window that started from black shows none of it; one that started
    # from the screen keeps a part for seconds (less on a loaded machine,
    # where the screenshots come late).
    less_than "$share" 0.05 && fail "the new window on $rect did not start from the screen under it ($share #$colour)"
  done
  return 0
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
  expect_input_with_saver "the second monitor went"

  # What the screen will show where the monitor comes: the root in another
  # colour (the one monitor left is all under the main window).
  timeout 10 xsetroot -solid '#c03030' || fail "could not paint the root"
  displays_change_to "$dual"
  wait_until "$E2E_WAIT" saver_covers "$dual" || fail "after the second monitor came back the windows are: $(saver_windows)"
  added=$(saver_window 2)
  [[ $added != "$second" && $(saver_window 1) == "$main" ]] || fail "windows: $(saver_windows) (the second was $second)"
  expect_new_windows_from_screen c03030 "${E2E_MONITORS[1]}"
  expect_running "a monitor coming"
  expect_input_with_saver "a monitor came"

  click 1
  expect_ended 0 "a click on the main window"
}
e2e_case --on wine,x11 --layout dual monitor_unplugged_and_plugged_in case_monitor_unplugged_and_plugged_in

# A resolution change: the window covers the monitor at its new size, as one
# window, and the saver runs on; back again the same; a key still ends it.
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
  screen_areas_change "224x768+800+0" || fail "the part the window grew by does not paint"
  expect_input_with_saver "the resolution changed"
  type_key a
  expect_ended 0 "the key a"
}
e2e_case --on wine,x11 resolution_change case_resolution_change

# Three monitors down to one and back: the windows of both removed monitors
# go in one change, two new ones come in the next, each starting from the
# screen under it; the pointer's first move after that only sets the origin,
# and a move from there ends the saver.
case_two_monitors_at_once() {
  trap 'displays_restore triple' EXIT
  saver_show 3
  displays_change_to "${E2E_LAYOUTS[single]}"
  wait_until "$E2E_WAIT" saver_covers "${E2E_LAYOUTS[single]}" || fail "after two monitors went: $(saver_windows)"
  expect_running "two monitors going"
  expect_input_with_saver "two monitors went"
  displays_change_to "${E2E_LAYOUTS[triple]}"
  wait_until "$E2E_WAIT" saver_covers "${E2E_LAYOUTS[triple]}" || fail "after two monitors came: $(saver_windows)"
  expect_new_windows_from_screen "$E2E_ROOT_COLOUR" "${E2E_MONITORS[1]}" "${E2E_MONITORS[2]}"
  expect_running "two monitors coming"
  expect_input_with_saver "two monitors came"
  # Wine may turn the windows' change under the still pointer into a first
  # move of its own, and under load it may come after one of these: either
  # way a move of 60 px follows the origin, whichever move set it.
  pointer_move 560 400
  pointer_move 620 400
  pointer_move 680 400
  expect_ended 0 "the pointer moving 60 px"
}
e2e_case --on wine,x11 --layout triple two_monitors_at_once case_two_monitors_at_once

# The main window's monitor unplugged (on X only: Wine keeps the primary
# monitor at 0,0 and first): the next window is the main one now, the grabs
# and the keyboard focus are on it, the saver paints on, and a click ends
# the saver.
case_main_monitor_unplugged() {
  trap 'displays_restore dual' EXIT
  local second left
  saver_show 2
  second=$(saver_window 2)
  timeout 10 xrandr --output DUMMY0 --off > /dev/null 2>&1 || true
  # xrandr moves the monitor left to the screen's origin as it goes.
  left=$(display_monitors | awk '{ print $2 }')
  [[ $left == 800x600+* ]] || fail "the server shows [$left] with DUMMY0 off"
  wait_until "$E2E_WAIT" saver_covers "$left" || fail "after the main monitor went the windows are: $(saver_windows), not [$left]"
  [[ $(saver_window 1) == "$second" ]] || fail "the second window was replaced: $(saver_windows)"
  MAIN=$second
  expect_running "the main monitor going"
  expect_input_with_saver "the main monitor went"
  focus_is "$second" || fail "the keyboard focus is on $(focused_window), not the one window left $second"
  # The server may have moved the pointer onto the monitor left; wherever it
  # is, the click reaches the saver through its grab.
  click 1
  expect_ended 0 "a click on the new main window"
}
e2e_case --on x11 --layout dual main_monitor_unplugged case_main_monitor_unplugged
