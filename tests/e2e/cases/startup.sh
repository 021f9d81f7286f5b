# shellcheck shell=bash
# How the program starts: its command line and the single instance.

# case_switch_ends_at_once ARGS...: the preview switch ends by itself with
# status 0, never shows a window and says nothing.
case_switch_ends_at_once() {
  saver_start "$@"
  # Watched until it ends: any window it shows on the way fails the case.
  wait_until "$E2E_WAIT" _gone_showing_nothing "$*"
  expect_ended 0 "'$*'"
  expect_quiet "'$*'"
}
_gone_showing_nothing() {
  local shown
  shown=$(program_windows)
  [[ -z $shown ]] || fail "'$1' shows a window: $shown"
  gone
}
e2e_case switch_p_ends_at_once case_switch_ends_at_once /p
e2e_case switch_P_ends_at_once case_switch_ends_at_once /P
e2e_case switch_p_with_window_ends_at_once case_switch_ends_at_once /p 12345
e2e_case switch_P_12_ends_at_once case_switch_ends_at_once /P 12

# case_unknown_switch ARG: the program says "ParamStr(1)=ARG" (X11: on
# stderr, status 2; Windows: in a box until OK, status 0) and shows no saver.
case_unknown_switch() {
  saver_start "$1"
  expect_error_message "ParamStr(1)=$1"
}
e2e_case switch_x_is_unknown case_unknown_switch /x
e2e_case switch_unknown_is_unknown case_unknown_switch /unknown
# On X11 a dash starts one of its own options (see command_line).
e2e_case --on wine switch_dash_s_is_unknown case_unknown_switch -s

# case_single_instance FIRST SECOND: while FIRST runs (/s the saver, /c the
# About box), SECOND ends at once with 0, says nothing and changes no window;
# the first goes on.
case_single_instance() {
  local first=$1 second=$2 before after
  if [[ $first == /s ]]; then
    pointer_move 500 400
    saver_show 1
  else
    about_start /c
  fi
  before=$(program_windows | sort)
  saver_run "$second"
  ((STATUS == 0)) || fail "a second $second while $first runs: exit $STATUS"
  expect_quiet "a second $second"
  after=$(program_windows | sort)
  [[ $after == "$before" ]] || fail "windows changed: before [$before] after [$after]"
  running || fail "the first $first ended"
  note "ok: $second while $first runs exits 0 at once"
  if [[ $first == /s ]]; then
    click 1
    expect_ended 0 "a click"
  else
    type_key Return
    expect_ended 0 "Return on Close"
  fi
}
e2e_case second_saver_while_saver case_single_instance /s /s
e2e_case --on x11,wine second_about_while_saver case_single_instance /s /c
e2e_case --on x11,wine second_saver_while_about case_single_instance /c /s
e2e_case --on x11,wine second_about_while_about case_single_instance /c /c
e2e_case --on wine second_unknown_switch_while_saver case_single_instance /s /x

# case_command_line: the X11 program's own options and errors. Each row:
# expected status | stdout pattern | stderr pattern | arguments. The
# arguments may start with NODISPLAY (DISPLAY unset) or with NAME=VALUE (put in
# the environment).
case_command_line() {
  local rows=(
    "2||^parqueta: unknown option '-bogus'|-bogus"
    "2||^parqueta: -window-id needs a window id|-window-id"
    "2||^parqueta: -window-id: 'nope' is not a window id|-window-id nope"
    "2||^parqueta: -window-id: '0' is not a window id|-window-id 0"
    "2||^parqueta: unexpected argument 'extra' after -root|-root extra"
    "0|^$|^$|NODISPLAY /p"
    "2||^parqueta: XSCREENSAVER_WINDOW: 'junk' is not a window id|XSCREENSAVER_WINDOW=junk -root"
    "0|^Usage: parqueta|^$|--help"
    "3||^parqueta: cannot open the X display|NODISPLAY /s"
    "3||^parqueta: cannot open the X display|NODISPLAY -root"
  )
  local row want outpat errpat args out err
  for row in "${rows[@]}"; do
    IFS='|' read -r want outpat errpat args <<< "$row"
    local -a argv
    read -r -a argv <<< "$args"
    if [[ ${argv[0]} == NODISPLAY || ${argv[0]} == *=* ]]; then
      (
        if [[ ${argv[0]} == NODISPLAY ]]; then unset DISPLAY; else export "${argv[0]}"; fi
        saver_run "${argv[@]:1}"
        echo "$STATUS" > "$T/status"
      )
      STATUS=$(cat "$T/status")
    else
      saver_run "${argv[@]}"
    fi
    out=$(cat "$T/out")
    err=$(cat "$T/err")
    ((STATUS == want)) || fail "parqueta $args: exit status $STATUS, not $want (stderr: $err)"
    [[ -z $outpat ]] || grep -Eq "$outpat" <<< "$out" || fail "parqueta $args: stdout '$out' does not match $outpat"
    grep -Eq "$errpat" <<< "$err" || fail "parqueta $args: stderr '$err' does not match $errpat"
    [[ $(saver_windows) == "" ]] || fail "parqueta $args left windows: $(saver_windows)"
    note "ok: parqueta $args -> $STATUS"
  done
}
e2e_case --on x11 command_line case_command_line

# case_no_window_can_be_made ARGS WANT: the system refuses the program every
# saver window and About box it asks for: a box with an icon says which could
# not be made (with the system's reason, or that it gave none), the program
# waits for OK and ends with 1.
case_no_window_can_be_made() {
  local args=$1 want=$2 box said refusing
  wine_timed 30 "$ABOUTPROBE" refuse 6000 > "$T/refuse.out" 2>&1 &
  refusing=$!
  e2e_track "$refusing"
  wait_until 10 grep -q refusing "$T/refuse.out" || fail "the refusing hook was not set: $(cat "$T/refuse.out")"
  saver_start "$args"
  wait_message_box
  box=$(message_box)
  note "$box"
  expect_message_box "$box" "^$want: [^ ].*" match icon
  said=$(message_box_text "$box")
  # Neither "no error" nor a code left over from looking up the window class
  # (which the program then registered) is the reason.
  [[ $said != *"completed successfully"* && $said != *"Class does not exist"* ]] ||
    fail "the reason given is no reason: $said"
  expect_running "the box showed"
  click_ok
  expect_ended 1 "OK on the box"
  [[ -z $(saver_windows) ]] || fail "windows left: $(saver_windows)"
  # The hook goes with the probe; the next case's windows must not be refused.
  process_ends "$refusing" 20 || fail "the refusing probe did not end"
}
e2e_case --on wine no_saver_window_can_be_made case_no_window_can_be_made /s "no saver window could be made"
e2e_case --on wine no_about_box_can_be_made case_no_window_can_be_made /c "the About box could not be made"
