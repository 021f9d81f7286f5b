# shellcheck shell=bash
# The saver's windows: one per monitor, and the picture on them.

# Window style bits that would give a window a frame or a caption.
readonly E2E_FRAME_STYLES=$((0x00CF0000))    # WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
readonly E2E_FRAME_EXSTYLES=$((0x00020301))  # WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE

# "WxH+X+Y" to "left,top,right,bottom".
rect_ltrb() {
  local parsed w h x y
  parsed=$(_display_parse_rect "$1") || return 1
  read -r w h x y <<< "$parsed"
  echo "$x,$y,$((x + w)),$((y + h))"
}

# test_window_per_monitor: one visible borderless window on each monitor,
# covering it exactly, made in monitor order: each window shown comes on top,
# so the z-order, topmost first, is the monitors' order reversed.
test_window_per_monitor() {
  local -a wins
  local i line want style exstyle others
  pointer_to 500 400
  saver_start /s
  wait_saver_windows "$E2E_MONITOR_COUNT"
  mapfile -t wins < <(saver_windows | tac)
  (( ${#wins[@]} == E2E_MONITOR_COUNT )) || fail "${#wins[@]} saver windows for $E2E_MONITOR_COUNT monitors"
  for ((i = 0; i < ${#wins[@]}; i++)); do
    line=${wins[$i]}
    e2e_log "$line"
    want=$(rect_ltrb "${E2E_MONITORS[$i]}")
    [[ $(field "$line" visible) == 1 ]] || fail "window $i is hidden"
    [[ $(field "$line" rect) == "$want" ]] || fail "window $i covers $(field "$line" rect), monitor $i is $want"
    [[ $(field "$line" client) == "$want" ]] || fail "window $i has a frame: client area $(field "$line" client)"
    style=$(( $(field "$line" style) ))
    exstyle=$(( $(field "$line" exstyle) ))
    (( style & 0x80000000 )) || fail "window $i is not a pop-up window (style $(field "$line" style))"
    (( (style & E2E_FRAME_STYLES) == 0 )) || fail "window $i has frame styles ($(field "$line" style))"
    (( (exstyle & E2E_FRAME_EXSTYLES) == 0 )) || fail "window $i has edge styles ($(field "$line" exstyle))"
  done
  others=$(saver_process_windows | grep -v 'class="ParquetaSaverWindow"' | grep ' visible=1 ' || true)
  [[ -z $others ]] || fail "other visible windows: $others"
  # The first window made is the main one: a click on it ends the saver.
  xdotool click 1
  expect_saver_exits_cleanly "a click on the first monitor's window"
}

# test_picture_starts_from_the_screen_and_changes: with the X root a solid
# colour, every monitor first shows mostly that colour (the picture is a copy
# of the screen), and then more and more pixels differ from it.
test_picture_starts_from_the_screen_and_changes() {
  local i shot share first=() last=() done_count n=0 rect
  pointer_to 500 400
  saver_start /s
  # The first screenshot as soon as X has the windows mapped (asking X is much
  # quicker than asking Wine), before many ticks have painted over the copy.
  wait_until "$E2E_WAIT" _x_has_saver_windows "$E2E_MONITOR_COUNT" || fail "X never mapped the saver windows"
  screenshot "$E2E_TEST_DIR/shot0.png" || fail "no screenshot"
  wait_saver_windows "$E2E_MONITOR_COUNT"
  for ((i = 0; i < E2E_MONITOR_COUNT; i++)); do
    share=$(share_of_colour "$E2E_TEST_DIR/shot0.png" "${E2E_MONITORS[$i]}" "$E2E_ROOT_COLOUR")
    e2e_log "monitor $i at first: $share of the pixels are the root colour"
    less_than "$share" 0.5 && fail "monitor $i at first shows only $share of the root colour"
    first[i]=$share
    last[i]=$share
  done
  # Screenshots until every monitor has lost a fifth of the root colour; the
  # share may only go down on the way.
  for ((n = 1; n <= 30; n++)); do
    sleep 0.5
    shot="$E2E_TEST_DIR/shot$n.png"
    screenshot "$shot" || fail "no screenshot"
    done_count=0
    for ((i = 0; i < E2E_MONITOR_COUNT; i++)); do
      share=$(share_of_colour "$shot" "${E2E_MONITORS[$i]}" "$E2E_ROOT_COLOUR")
      less_than "$(awk -v a="${last[i]}" 'BEGIN { print a + 0.02 }')" "$share" &&
        fail "monitor $i went back towards the root colour: ${last[i]} then $share"
      last[i]=$share
      less_than "$share" "$(awk -v a="${first[i]}" 'BEGIN { print a - 0.2 }')" && done_count=$((done_count + 1))
    done
    e2e_log "shot $n: ${last[*]}"
    (( done_count == E2E_MONITOR_COUNT )) && break
  done
  (( done_count == E2E_MONITOR_COUNT )) || fail "the picture did not change enough on every monitor: ${first[*]} -> ${last[*]}"
  rm -f "$E2E_TEST_DIR"/shot*.png
  xdotool click 1
  expect_saver_exits_cleanly "a click on the main window"
}

# True when X shows COUNT windows named "Parqueta" (Wine names the X window
# after the Windows one).
_x_has_saver_windows() {
  [[ $(xdotool search --onlyvisible --name '^Parqueta$' 2> /dev/null | wc -l) -ge $1 ]]
}
