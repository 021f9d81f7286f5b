# shellcheck shell=bash
# shellcheck disable=SC2031  # only the nested-sway case changes WL_OUTPUTS, in its own subshell
# The saver on a Wayland compositor (headless sway, lib/driver-wayland.sh):
# its surfaces start from the screen, follow outputs that come and go, save
# snapshots in the outputs' real pixels, share the single-instance lock with
# the X11 saver, and use a fullscreen window where the compositor has no
# layer-shell (weston). The exit rules, the clicks that hide surfaces and the
# exact cover run as the shared cases.

# wl_background NAME RRGGBB: sway paints that output's background so.
wl_background() {
  sway_msg output "$1" bg "#$2" solid_color > /dev/null || fail "could not set $1's background"
  wait_until "$E2E_WAIT" wl_output_plain "$1" "$2" || fail "$1 does not show #$2"
}

# wl_foot: a terminal, the client the saver starts over, on the main output.
wl_foot() {
  foot --app-id=parqueta-e2e-foot sh -c 'printf "a client beneath the saver\n"; sleep 300' > "$T/foot.log" 2>&1 &
  e2e_track "$!"
  wait_until "$E2E_WAIT" _wl_has_foot || fail "the terminal did not show: $(cat "$T/foot.log")"
  # Until it has drawn: its output is no longer plain.
  # shellcheck disable=SC2016  # expanded by eval, each time
  wait_until "$E2E_WAIT" eval '! wl_output_plain "${WL_OUTPUTS[0]}" "$E2E_ROOT_COLOUR"' || fail "the terminal draws nothing"
  sleep 0.3
}
_wl_has_foot() { sway_msg -t get_tree -r | jq -e '[.. | .app_id? | select(. == "parqueta-e2e-foot")] | length == 1' > /dev/null; }

# wl_same_share A B: the fraction of pixels that are the same in both.
wl_same_share() {
  convert_ "$1" "$2" -compose difference -composite -colorspace gray -threshold 0 -format '%[fx:1-mean]' info:
}

# case_wl_starts_from_screen: three outputs (one at scale 2), each with its own
# background, a terminal on the main one. The first picture each output
# shows that differs from what was there is mostly that (a copy of the
# screen, not black), and painting then takes more and more of it.
case_wl_starts_from_screen() {
  local colours=(c03030 3050c0 c0a020) i name n share
  for i in 0 1 2; do wl_background "${WL_OUTPUTS[$i]}" "${colours[$i]}"; done
  wl_foot
  saver_start /s
  local -a first=() last=()
  for ((n = 0; n < 300; n++)); do
    for i in 0 1 2; do
      [[ -n ${first[i]:-} ]] && continue
      name=${WL_OUTPUTS[$i]}
      wl_shot "$name" "$T/first-$name.ppm" || fail "no screenshot"
      share=$(wl_same_share "$T/ref-$name.ppm" "$T/first-$name.ppm")
      less_than "$share" 0.99 && first[i]=$share
    done
    [[ -n ${first[0]:-} && -n ${first[1]:-} && -n ${first[2]:-} ]] && break
    running || fail "the saver ended: $(cat "$T/err")"
  done
  for i in 0 1 2; do
    [[ -n ${first[i]:-} ]] || fail "${WL_OUTPUTS[$i]} never showed anything else"
    note "${WL_OUTPUTS[$i]}: the first changed picture keeps ${first[i]} of the screen"
    less_than "${first[i]}" 0.5 && fail "${WL_OUTPUTS[$i]} did not start from the screen (${first[i]} of it)"
  done
  # Painting goes on until each has lost a fifth of the screen it started from.
  local done_count=0
  for ((n = 0; n < 40 && done_count < 3; n++)); do
    sleep 0.5
    done_count=0
    for i in 0 1 2; do
      name=${WL_OUTPUTS[$i]}
      wl_shot "$name" "$T/now-$name.ppm" || fail "no screenshot"
      last[i]=$(wl_same_share "$T/ref-$name.ppm" "$T/now-$name.ppm")
      less_than "${last[i]}" "$(awk -v a="${first[i]}" 'BEGIN { print a - 0.2 }')" && done_count=$((done_count + 1))
    done
  done
  ((done_count == 3)) || fail "painting did not change every output enough: ${first[*]} -> ${last[*]}"
  note "ok: ${first[*]} -> ${last[*]}"
  real_pixels "${WL_OUTPUTS[2]}" || fail "the scale-2 output shows its picture scaled up"
  click 1
  expect_ended 0 "a click on the main output"
}
e2e_case --on wayland --layout triple wayland_starts_from_screen case_wl_starts_from_screen

# case_wl_relative_motion: the exit rule for a pointer that reports relative
# motion (a mouse rather than a tablet): the first motion sets the origin,
# 16 px from it on each axis leave the saver running, 17 end it.
case_wl_relative_motion() {
  pointer_move 500 400
  saver_show 1
  pointer_by 0 1
  expect_running "the first motion, 1 px down"
  pointer_by 16 -16
  expect_running "16 px right and up from the origin"
  pointer_by -32 32
  expect_running "16 px left and down from the origin"
  pointer_by 0 1
  expect_ended 0 "a motion to 17 px below the origin"
}
e2e_case --on wayland,gnome wayland_relative_motion case_wl_relative_motion

# case_wl_output_added: two outputs; a third is plugged in while the saver
# runs, then given its size: it gets a surface that covers it exactly, the
# others keep painting, and a click on it hides it alone.
case_wl_output_added() {
  saver_show 2
  local before after name
  before=$(sway_outputs | cut -d' ' -f1)
  sway_msg create_output > /dev/null || fail "sway did not add an output"
  after=$(sway_outputs | cut -d' ' -f1)
  name=$(comm -13 <(sort <<< "$before") <(sort <<< "$after"))
  [[ -n $name ]] || fail "no new output: $after"
  sway_msg output "$name" resolution 640x480 position 1824 0 > /dev/null || fail "could not place $name"
  WL_OUTPUTS+=("$name")
  # What it showed before the saver: the plain background.
  convert_ -size 640x480 "xc:#$E2E_ROOT_COLOUR" "$T/ref-$name.ppm"
  wait_until "$E2E_WAIT" wl_painting "$name" || fail "the new output $name does not show the saver"
  local why
  why=$(covered_output "$name" "$E2E_WAIT") || fail "the new output is not covered: $why"
  note "ok: $name covered to its edges"
  local added=$name
  for name in "${WL_OUTPUTS[@]:0:2}"; do wl_painting "$name" || fail "$name stopped painting"; done
  expect_running "an output added"
  # Its surface is one of the others: a click hides it alone.
  wl_pointer at "$added" 320 240 || fail "could not move the pointer onto $added"
  expect_running "the first motion onto $added"
  click 1
  wait_until "$E2E_WAIT" window_unmapped "$added" || fail "a click on the added output's surface did not hide it"
  for name in "${WL_OUTPUTS[@]:0:2}"; do wl_painting "$name" || fail "the click on $added hid $name too"; done
  expect_running "a click on the added output"
  pointer_move 500 400
  click 1
  expect_ended 0 "a click on the main output"
}
e2e_case --on wayland --layout dual wayland_output_added case_wl_output_added

# case_wl_output_removed WHICH: a nested sway with two outputs (windows of
# the headless one); the window of output WHICH (WL-1, the main one, or
# WL-2) is closed while the saver runs on the nested sway: it does not
# crash, the other output keeps painting, and a key still ends it.
case_wl_output_removed() {
  local gone=$1 kept
  [[ $gone == WL-1 ]] && kept=WL-2 || kept=WL-1
  local dir
  dir=$(sway_user_dir nested) || fail "no folder for the nested sway"
  sway_nested_start "$dir" 3050c0 || fail "the nested sway did not start: $(tail -n 5 "$dir/sway.log")"
  e2e_track "$NESTED_PID"
  SWAYSOCK=$NESTED_SWAYSOCK sway_msg create_output > /dev/null || fail "no second nested output"
  wait_until "$E2E_WAIT" _wl_nested_outputs 2 || fail "the nested sway has not two outputs"
  local name
  # In a subshell: the driver's verbs see the nested sway's outputs only there.
  # shellcheck disable=SC2030
  (
    export WAYLAND_DISPLAY=$NESTED_DISPLAY
    WL_OUTPUTS=(WL-1 WL-2)
    saver_start /s
    for name in WL-1 WL-2; do
      wait_until "$E2E_WAIT" wl_painting "$name" || fail "$name does not show the saver$(_wl_nested_said "$dir")"
    done
    sway_msg "[title=\"^wlroots - $gone\$\"]" kill > /dev/null || fail "could not close $gone's window"
    wait_until "$E2E_WAIT" _wl_nested_outputs 1 || fail "$gone did not go$(_wl_nested_said "$dir")"
    sleep 1
    running || fail "the saver ended when $gone went: status $(wait "$PQ"; echo $?), stderr: $(cat "$T/err")"
    wl_changes "$kept" 5 "$E2E_WAIT" || fail "$kept stopped painting after $gone went$(_wl_nested_said "$dir")"
    note "ok: $kept paints on after $gone went"
    type_key a
    expect_ended 0 "the key a on $kept"
  ) || exit 1
}
# What became of the nested sway, for a failure's message.
_wl_nested_said() {
  local state=exited
  kill -0 "$NESTED_PID" 2> /dev/null && state=running
  printf ' (the nested sway: %s; its log ends:\n%s)' "$state" "$(tail -n 8 "$1/sway.log")"
}
_wl_nested_outputs() { [[ $(SWAYSOCK=$NESTED_SWAYSOCK sway_outputs | wc -l) -eq $1 ]]; }
e2e_case --on wayland wayland_second_output_removed case_wl_output_removed WL-2
e2e_case --on wayland wayland_main_output_removed case_wl_output_removed WL-1

# case_wl_only_output_swapped: the saver's only output is swapped for another
# while the saver is held (SIGSTOP), so it learns of both at once: the new
# output's window comes before the old one's goes (nothing is let go while a
# new surface waits for its size), so the saver never finds itself without a
# window and runs on on the new output.
case_wl_only_output_swapped() {
  local dir
  dir=$(sway_user_dir nested) || fail "no folder for the nested sway"
  sway_nested_start "$dir" 3050c0 || fail "the nested sway did not start: $(tail -n 5 "$dir/sway.log")"
  e2e_track "$NESTED_PID"
  # shellcheck disable=SC2030  # the driver's verbs see the nested sway only here
  (
    export WAYLAND_DISPLAY=$NESTED_DISPLAY
    WL_OUTPUTS=(WL-1)
    saver_start /s
    wait_until "$E2E_WAIT" wl_painting WL-1 || fail "WL-1 does not show the saver$(_wl_nested_said "$dir")"
    kill -STOP "$PQ_PID"
    SWAYSOCK=$NESTED_SWAYSOCK sway_msg create_output > /dev/null || fail "no second nested output"
    sway_msg '[title="^wlroots - WL-1$"]' kill > /dev/null || fail "could not close WL-1's window"
    # shellcheck disable=SC2016  # expanded by eval, each time
    wait_until "$E2E_WAIT" eval '[[ $(SWAYSOCK=$NESTED_SWAYSOCK sway_outputs | cut -d" " -f1) == WL-2 ]]' ||
      fail "the nested sway has not WL-2 alone: $(SWAYSOCK=$NESTED_SWAYSOCK sway_outputs)"
    kill -CONT "$PQ_PID"
    sleep 1
    running || fail "the saver ended when its only output was swapped: stderr: $(cat "$T/err")"
    WL_OUTPUTS=(WL-2)
    wl_changes WL-2 5 "$E2E_WAIT" || fail "WL-2 does not paint$(_wl_nested_said "$dir")"
    type_key a
    expect_ended 0 "the key a on WL-2"
  ) || exit 1
}
e2e_case --on wayland wayland_only_output_swapped case_wl_only_output_swapped

# case_wl_snapshot_per_output: three outputs, each its own background, the
# third at scale 2. Space on each surface in turn saves its output's picture
# in real pixels (the size of the output's mode, starting from its colour) in
# the pictures folder, says so on stdout, and hides it; the main one's space
# ends the saver. Which surface has the keyboard first is the compositor's
# choice: the pictures are matched to outputs by size and colour.
case_wl_snapshot_per_output() {
  local colours=(c03030 3050c0 c0a020) i n line file
  for i in 0 1 2; do wl_background "${WL_OUTPUTS[$i]}" "${colours[$i]}"; done
  saver_show 3
  for ((n = 1; n <= 3; n++)); do
    type_key space
    wait_until "$E2E_WAIT" eval "line_count_is \"\$T/out\" $n || gone" || fail "no message after space $n: $(cat "$T/out")"
    gone && break
    expect_running "space $n"
  done
  expect_ended 0 "space on the main output"
  local -a lines seen=()
  local w h
  mapfile -t lines < "$T/out"
  ((${#lines[@]} == 3)) || fail "want three pictures, stdout: ${lines[*]}"
  for line in "${lines[@]}"; do
    [[ $line =~ ^Pic\ saved\ as\ ($HOME/Pictures/Parqueta/Pic[0-9]{17}\.png)$ ]] || fail "message '$line'"
    file=${BASH_REMATCH[1]}
    read -r w h < <(convert_ "$file" -format '%w %h' info:)
    for i in 0 1 2; do [[ ${WL_PIXELS[$i]} == "${w}x$h" ]] && break; done
    ((i < 3)) || fail "$file is ${w}x$h: no output has that size (${WL_PIXELS[*]})"
    check_picture "$file" "$w" "$h" "${colours[$i]}"
    seen+=("$i")
  done
  [[ ${seen[2]} == 0 ]] || fail "the last picture is not the main output's: outputs ${seen[*]}"
  [[ $(printf '%s\n' "${seen[@]}" | sort -u | wc -l) == 3 ]] || fail "not one picture per output: outputs ${seen[*]}"
  [[ -z $(cat "$T/err") ]] || fail "stderr: $(cat "$T/err")"
  (($(find "$HOME/Pictures/Parqueta" -type f | wc -l) == 3)) || fail "files: $(ls -a "$HOME/Pictures/Parqueta")"
}
e2e_case --on wayland --layout triple wayland_snapshot_per_output case_wl_snapshot_per_output

# case_wl_x11_and_wayland_copies FIRST: the X11 saver and the Wayland saver
# hold the same lock: while the FIRST backend's saver runs, the other's "/s"
# ends at once with 0, says nothing and shows nothing.
case_wl_x11_and_wayland_copies() {
  local first=$1 second
  [[ $first == x11 ]] && second=wayland || second=x11
  if [[ $first == wayland ]]; then
    saver_show "$E2E_MONITOR_COUNT"
  else
    wl_references
    x11_saver_start --backend x11 /s
    xprobe wait-mapped 1 "$E2E_WAIT" || fail "the X11 saver shows no window: $(cat "$T/err")"
  fi
  saver_run --backend "$second" /s
  ((STATUS == 0)) || fail "the $second saver while the $first one runs: exit $STATUS, stderr: $(cat "$T/err")"
  expect_quiet "the $second saver"
  if [[ $first == wayland ]]; then
    [[ -z $(xprobe savers) ]] || fail "the X11 saver showed windows: $(xprobe savers)"
    click 1
  else
    [[ -z $(program_windows) ]] || fail "the Wayland saver showed something on $(program_windows)"
    timeout 10 xdotool click 1
  fi
  expect_ended 0 "a click on the $first saver"
}
e2e_case --on wayland wayland_x11_saver_while_wayland_saver case_wl_x11_and_wayland_copies wayland
e2e_case --on wayland wayland_saver_while_x11_saver case_wl_x11_and_wayland_copies x11

# case_wl_weston_fullscreen: weston offers no layer-shell and no screen
# copy: "/s" covers its output with a fullscreen window instead (its own
# protocol log tells: a toplevel of app id parqueta, configured to the
# output's size, buffers of its mode, frames drawn), says nothing, and ends
# on SIGTERM with 0 without a protocol error.
case_wl_weston_fullscreen() {
  local dir
  dir=$(sway_user_dir weston) || fail "no folder for weston"
  (
    cd "$dir" || exit 1
    exec setpriv --reuid="$SWAY_USER" --regid="$(id -g "$SWAY_USER")" --clear-groups \
      env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$dir/run" \
      weston --backend=headless-backend.so --socket=wayland-weston --idle-time=0 --no-config
  ) < /dev/null > "$dir/weston.log" 2>&1 &
  e2e_track "$!"
  wait_until "$E2E_WAIT" test -S "$dir/run/wayland-weston" || fail "weston did not start: $(tail -5 "$dir/weston.log")"
  local split line
  : > "$T/err"
  exec {split}> >(wlclient_split "$T/wayland.log" "$T/err")
  WAYLAND_DISPLAY=$dir/run/wayland-weston WAYLAND_DEBUG=1 timeout -k 3 "$E2E_LIMIT" "$E2E_PARQUETA" /s \
    > "$T/out" 2>&"$split" < /dev/null &
  PQ=$!
  exec {split}>&-
  e2e_track "$PQ"
  # shellcheck disable=SC2016  # expanded by eval, each time
  wait_until "$E2E_WAIT" eval '(($(wlclient_field "$(wlclient_surfaces "$T/wayland.log")" dones) >= 5))' ||
    fail "weston draws no saver window: $(wlclient_surfaces "$T/wayland.log"); stderr: $(cat "$T/err")"
  line=$(wlclient_surfaces "$T/wayland.log")
  note "$line"
  local output mode
  output=$(wlclient_field "$line" output)
  mode=$(wlclient_field "$line" mode)
  [[ $(wlclient_field "$line" role)/$(wlclient_field "$line" app) == toplevel/parqueta ]] || fail "not a toplevel of app id parqueta: $line"
  [[ $(wlclient_field "$line" configured) == "${output%%+*}" ]] || fail "not configured to the output's size: $line"
  [[ $(wlclient_field "$line" buffer) == "$mode" ]] || fail "the buffer is not the output's mode: $line"
  kill -TERM "$(pgrep -P "$PQ" -x parqueta)"
  local status=0
  wait_until "$E2E_WAIT" gone || fail "parqueta still runs after SIGTERM"
  wait "$PQ" || status=$?
  ((status == 0)) || fail "SIGTERM ended it with $status"
  wait_until 5 test -e "$T/err.done"
  [[ -z $(cat "$T/out" "$T/err") ]] || fail "it said: $(cat "$T/out" "$T/err")"
  ! wlclient_surfaces "$T/wayland.log" | grep '^error ' || fail "a protocol error"
}
e2e_case --on wayland wayland_weston_fullscreen case_wl_weston_fullscreen

# case_wl_pointer_hidden: over the saver the compositor draws no pointer, and
# once the saver has ended the pointer shows again. Headless sway draws the
# pointer into the output's picture: the screenshots see it, and so does the
# screen copy the saver starts from. Painting covers that copy little by
# little but never a pointer drawn on top of the saver: the pointer is hidden
# once less than half of its pixels (those of the reference that differ from
# the background near 500,400) still show. Sway also shows no pointer over a
# surface whose client never set one, so this holds what the user sees, not
# the call that hides it.
case_wl_pointer_hidden() {
  pointer_move 500 400
  saver_show 1
  local main=${WL_OUTPUTS[0]}
  convert_ "$T/ref-$main.ppm" -crop 64x64+492+392 +repage "$T/pointer-ref.png"
  [[ $(_wl_pointer_shown "$T/ref-$main.ppm") != none ]] || fail "the pointer is not seen at 500,400 before the saver"
  # shellcheck disable=SC2016  # expanded by eval, each time
  wait_until "$E2E_WAIT" eval 'wl_shot "$main" "$T/over.ppm" && less_than "$(_wl_pointer_shown "$T/over.ppm")" 0.5' ||
    fail "the pointer shows over the saver ($(_wl_pointer_shown "$T/over.ppm") of its pixels)"
  note "over the saver $(_wl_pointer_shown "$T/over.ppm") of the pointer's pixels show"
  click 1
  expect_ended 0 "a click"
  # shellcheck disable=SC2016  # expanded by eval, each time
  wait_until 5 eval 'wl_shot "$main" "$T/after.ppm" && less_than 0.9 "$(_wl_pointer_shown "$T/after.ppm")"' ||
    fail "the pointer does not show again after the saver ($(_wl_pointer_shown "$T/after.ppm") of its pixels)"
}
# _wl_pointer_shown SHOT: the share of the pointer's pixels (in the reference)
# that SHOT shows unchanged; "none" when the reference shows no pointer.
_wl_pointer_shown() {
  local mask=( \( "$T/pointer-ref.png" -fill black +opaque "#$E2E_ROOT_COLOUR" -fill white -opaque "#$E2E_ROOT_COLOUR" -negate \) )
  local total same
  total=$(convert_ "${mask[@]:1:${#mask[@]}-2}" -format '%[fx:mean*w*h]' info:)
  same=$(convert_ "$T/pointer-ref.png" \( "$1" -crop 64x64+492+392 +repage \) -compose difference -composite \
    -colorspace gray -threshold 0 -negate "${mask[@]}" -compose multiply -composite -format '%[fx:mean*w*h]' info:)
  if ((${total%.*} < 20)); then
    echo none
  else
    awk -v s="$same" -v t="$total" 'BEGIN { printf "%.3f", s / t }'
  fi
}
e2e_case --on wayland wayland_pointer_hidden case_wl_pointer_hidden

# case_wl_command_line: what the program says on Wayland. Each row: expected
# status | stderr pattern | arguments, which may start with NAME=VALUE (put in
# the environment) or NODISPLAY (DISPLAY unset). Nothing is shown on any
# output.
case_wl_command_line() {
  local rows=(
    "2|^parqueta: -root .*Wayland|-root"
    "2|^parqueta: -window .*Wayland|-window"
    "2|^parqueta: -window-id .*Wayland|-window-id 0x400001"
    "2|^parqueta: --backend: 'mir' is not a backend|--backend mir /s"
    "3|^parqueta: cannot connect to the Wayland compositor .*nowhere|WAYLAND_DISPLAY=nowhere --backend wayland /s"
    "3|^parqueta: cannot open the X display|NODISPLAY --backend x11 /s"
    "0|^$|/p"
  )
  local row want errpat args err
  wl_references
  for row in "${rows[@]}"; do
    IFS='|' read -r want errpat args <<< "$row"
    local -a argv
    read -r -a argv <<< "$args"
    (
      if [[ ${argv[0]} == NODISPLAY ]]; then
        unset DISPLAY
        argv=("${argv[@]:1}")
      elif [[ ${argv[0]} == *=* ]]; then
        export "${argv[0]}"
        argv=("${argv[@]:1}")
      fi
      saver_run "${argv[@]}"
      echo "$STATUS" > "$T/status"
    )
    STATUS=$(cat "$T/status")
    err=$(cat "$T/err")
    ((STATUS == want)) || fail "parqueta $args: exit status $STATUS, not $want (stderr: $err)"
    grep -Eq "$errpat" <<< "$err" || fail "parqueta $args: stderr '$err' does not match $errpat"
    [[ -z $(program_windows) ]] || fail "parqueta $args showed something on $(program_windows)"
    note "ok: parqueta $args -> $STATUS"
  done
}
e2e_case --on wayland wayland_command_line case_wl_command_line

# case_wl_signals: SIGTERM and SIGINT end the saver with 0, SIGKILL with 137;
# each time the outputs show again what was there, and after the kill the
# lock it left does not stop the next saver.
case_wl_signals() {
  local row signal want
  for row in TERM:0 INT:0 KILL:137; do
    IFS=: read -r signal want <<< "$row"
    saver_show "$E2E_MONITOR_COUNT"
    kill -"$signal" "$PQ_PID"
    expect_ended "$want" "SIG$signal"
    expect_saver_gone
  done
  saver_show "$E2E_MONITOR_COUNT"
  click 1
  expect_ended 0 "a click on the saver started after a killed one"
}
e2e_case --on wayland,gnome --layout dual wayland_signals case_wl_signals

# case_wl_compositor_stopped: a compositor that accepted the connection but
# does not answer (a nested sway stopped with SIGSTOP). SIGTERM and SIGINT
# still end the saver at once with 0; left alone it gives up after a few
# seconds with status 3 and one line naming the compositor. Nothing is shot:
# a screenshot of the stopped sway would wait as long.
case_wl_compositor_stopped() {
  local dir signal
  dir=$(sway_user_dir nested) || fail "no folder for the nested sway"
  sway_nested_start "$dir" 3050c0 || fail "the nested sway did not start: $(tail -n 5 "$dir/sway.log")"
  e2e_track "$NESTED_PID"
  kill -STOP "$NESTED_PID" || fail "could not stop the nested sway"
  # shellcheck disable=SC2030  # the driver's verbs see the stopped sway only here
  (
    export WAYLAND_DISPLAY=$NESTED_DISPLAY
    WL_OUTPUTS=()
    for signal in TERM INT; do
      saver_start /s
      sleep 1
      running || fail "the saver ended by itself within 1 s: $(cat "$T/err")"
      kill -"$signal" "$PQ_PID"
      wait_until 1 gone || fail "the saver still runs 1 s after SIG$signal while the compositor does not answer"
      expect_ended 0 "SIG$signal while the compositor does not answer"
    done
    local started=$SECONDS
    saver_start /s
    wait_until 15 gone || fail "the saver still waits for the stopped compositor after 15 s"
    expect_ended 3 "a compositor that does not answer"
    note "it gave up after about $((SECONDS - started)) s: $(cat "$T/err")"
    (($(wc -l < "$T/err") == 1)) || fail "stderr is not one line: $(cat "$T/err")"
    grep -q "^parqueta: .*$NESTED_DISPLAY.* did not answer" "$T/err" || fail "stderr does not name the compositor: $(cat "$T/err")"
  ) || { kill -CONT "$NESTED_PID"; exit 1; }
  kill -CONT "$NESTED_PID"
}
e2e_case --on wayland wayland_compositor_stopped case_wl_compositor_stopped

# wl_gradient_background NAME: the output shows a picture that differs all
# over and from every turn and mirror of itself (red grows to the right,
# green downwards, a blue block at the top left), drawn by swaybg.
wl_gradient_background() {
  local name=$1 dir
  dir=$(sway_user_dir background) || fail "no folder for the background"
  convert_ -size 256x256 gradient:black-lime \( -size 256x256 gradient:black-red -rotate -90 \) \
    -compose plus -composite -fill blue -draw 'rectangle 0,0 63,47' "$dir/gradient.png" || fail "no gradient picture"
  chmod 644 "$dir/gradient.png"
  sway_msg output "$name" bg "$dir/gradient.png" stretch > /dev/null || fail "could not set $name's background"
  # shellcheck disable=SC2016  # expanded by eval, each time
  wait_until "$E2E_WAIT" eval '! wl_output_plain "$name" "$E2E_ROOT_COLOUR"' || fail "$name does not show the gradient"
  sleep 0.5
}

# wl_first_picture_share NAME: the share of the output's picture that the
# saver's first changed picture keeps (its screen copy with the first dots).
wl_first_picture_share() {
  local name=$1 n share
  for ((n = 0; n < 300; n++)); do
    wl_shot "$name" "$T/first-$name.ppm" || fail "no screenshot"
    share=$(wl_same_share "$T/ref-$name.ppm" "$T/first-$name.ppm")
    less_than "$share" 0.99 && { echo "$share"; return 0; }
    running || fail "the saver ended: $(cat "$T/err")"
  done
  fail "$name never showed anything else"
}

# case_wl_turned_output TRANSFORM: an output turned (or mirrored) by sway
# starts the saver from what it showed, not from the unturned buffer: the
# first changed picture keeps most of grim's shot (a copy turned the wrong way
# keeps a few percent of the gradient; the first dots take up to a tenth), and
# the saver covers the output to its edges.
case_wl_turned_output() {
  local main=${WL_OUTPUTS[0]} share why
  trap 'sway_msg output "'"$main"'" transform normal > /dev/null' EXIT
  sway_msg output "$main" transform "$1" > /dev/null || fail "could not turn $main"
  wl_gradient_background "$main"
  saver_start /s
  share=$(wl_first_picture_share "$main")
  note "transform $1: the first changed picture keeps $share of the screen"
  less_than "$share" 0.7 && fail "transform $1: the saver did not start from the screen as shown ($share of it)"
  why=$(covered_output "$main" "$E2E_WAIT") || fail "not covered: $why"
  click 1
  expect_ended 0 "a click"
}
e2e_case --on wayland wayland_turned_output_90 case_wl_turned_output 90
e2e_case --on wayland wayland_turned_output_flipped-270 case_wl_turned_output flipped-270
e2e_case --on wayland wayland_turned_output_normal case_wl_turned_output normal

# case_wl_fractional_scale: an output of 1280 x 720 pixels at scale 1.5. Sway
# 1.7 offers no wp_fractional_scale and tells clients scale 2: the saver's
# buffer must still be the output's 1280 x 720 pixels (mapped onto the
# logical size by wp_viewporter), not 2 x the logical size shrunk by sway. Its
# first picture keeps most of the screen, it covers the output to its edges,
# and the snapshot that space saves is 1280 x 720.
case_wl_fractional_scale() {
  local main=${WL_OUTPUTS[0]} share why file size
  # shellcheck disable=SC2016  # expanded when the case ends
  trap 'sway_use "$(wl_layout_outputs "$WL_LAYOUT")"' EXIT
  sway_msg output "$main" resolution 1280x720 scale 1.5 > /dev/null || fail "could not scale $main"
  # shellcheck disable=SC2016  # expanded by eval, each time
  wait_until 5 eval '[[ $(sway_outputs) == *"*1.5" ]]' || fail "sway shows $(sway_outputs)"
  wl_gradient_background "$main"
  saver_start /s
  share=$(wl_first_picture_share "$main")
  note "scale 1.5: the first changed picture keeps $share of the screen"
  less_than "$share" 0.7 && fail "scale 1.5: the saver did not start from the screen as shown ($share of it)"
  why=$(covered_output "$main" "$E2E_WAIT") || fail "not covered: $why"
  type_key space
  expect_ended 0 "space on the main output"
  file=$(sed -n 's/^Pic saved as //p' "$T/out")
  [[ -f $file ]] || fail "no snapshot: $(cat "$T/out") $(cat "$T/err")"
  size=$(convert_ "$file" -format '%wx%h' info:)
  note "the snapshot is $size"
  [[ $size == 1280x720 ]] || fail "the picture is $size, not the output's 1280x720 pixels"
}
e2e_case --on wayland wayland_fractional_scale case_wl_fractional_scale

# case_wl_silent_outputs: a nested sway with four outputs, three of whose
# windows are on a workspace of the headless sway that is not shown: the
# nested sway never draws those outputs, so their screen copies never come.
# All copies are taken together under one two-second limit: the shown output
# paints within 4 s (one after another, 2 s each, it took over 6 s).
case_wl_silent_outputs() {
  local dir n
  dir=$(sway_user_dir nested) || fail "no folder for the nested sway"
  sway_nested_start "$dir" 3050c0 || fail "the nested sway did not start: $(tail -n 5 "$dir/sway.log")"
  e2e_track "$NESTED_PID"
  for n in 2 3 4; do
    SWAYSOCK=$NESTED_SWAYSOCK sway_msg create_output > /dev/null || fail "no nested output $n"
  done
  wait_until "$E2E_WAIT" _wl_nested_outputs 4 || fail "the nested sway has not four outputs"
  for n in 2 3 4; do
    sway_msg "[title=\"^wlroots - WL-$n\$\"]" move to workspace parqueta-hidden > /dev/null || fail "could not hide WL-$n"
  done
  # shellcheck disable=SC2030  # the driver's verbs see the nested sway only here
  (
    export WAYLAND_DISPLAY=$NESTED_DISPLAY
    WL_OUTPUTS=(WL-1)
    local started took
    # Alone on its workspace now, WL-1's window takes the whole headless output.
    wait_until "$E2E_WAIT" _wl_nested_output_is WL-1 1024x768 || fail "WL-1 is not 1024x768: $(SWAYSOCK=$NESTED_SWAYSOCK sway_outputs)"
    wait_until "$E2E_WAIT" wl_output_plain WL-1 3050c0 || fail "WL-1 does not show its background"
    saver_start /s
    started=$EPOCHREALTIME
    wait_until "$E2E_WAIT" eval '! wl_shows_reference WL-1' || fail "WL-1 never shows the saver$(_wl_nested_said "$dir")"
    took=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
    note "the shown output painted $took s after the start, with three outputs silent"
    running || fail "the saver ended: $(cat "$T/err")"
    less_than "$took" 4 || fail "the first paint took $took s: the silent outputs' copies were waited for one after another"
    kill -TERM "$PQ_PID"
    expect_ended 0 "SIGTERM"
  ) || exit 1
}
_wl_nested_output_is() { SWAYSOCK=$NESTED_SWAYSOCK sway_outputs | grep -q "^$1 $2+"; }
e2e_case --on wayland wayland_silent_outputs case_wl_silent_outputs
