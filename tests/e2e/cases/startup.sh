# shellcheck shell=bash
# How the program starts: its command line and the single instance.
# shellcheck disable=SC2016  # single-quoted $HOME and $T are meant literally

# Each row: expected status | stdout pattern | stderr pattern | arguments. The
# arguments may start with NODISPLAY (DISPLAY unset) or with NAME=VALUE (put in
# the environment).
case_command_line() {
  local rows=(
    "2||^parqueta: ParamStr\(1\)=/x$|/x"
    "2||^parqueta: ParamStr\(1\)=/unknown$|/unknown"
    "2||^parqueta: unknown option '-bogus'|-bogus"
    "2||^parqueta: -window-id needs a window id|-window-id"
    "2||^parqueta: -window-id: 'nope' is not a window id|-window-id nope"
    "2||^parqueta: -window-id: '0' is not a window id|-window-id 0"
    "2||^parqueta: unexpected argument 'extra' after -root|-root extra"
    "0|^$|^$|/p"
    "0|^$|^$|/P"
    "0|^$|^$|/p 12345"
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

# A second "/s" or "/c" ends at once, with 0, showing nothing, whichever of the
# saver and the About box runs.
case_single_instance() {
  local first second
  for first in /s /c; do
    if [[ $first == /s ]]; then
      saver_show 1
    else
      about_start /c
    fi
    for second in /s /c; do
      saver_run "$second"
      ((STATUS == 0)) || fail "a second $second while $first runs: exit $STATUS"
      [[ -z $(cat "$T/out" "$T/err") ]] || fail "a second $second said: $(cat "$T/out" "$T/err")"
      [[ $(mapped_savers) == "$([[ $first == /s ]] && echo 1 || echo 0)" ]] || fail "a second $second showed windows: $(saver_windows)"
      [[ $(about_count) == "$([[ $first == /c ]] && echo 1 || echo 0)" ]] || fail "a second $second showed an About box"
      running || fail "the first $first ended"
      note "ok: $second while $first runs exits 0 at once"
    done
    if [[ $first == /s ]]; then
      click 1
      expect_ended 0 "a click"
    else
      type_key Return
      expect_ended 0 "Return on Close"
    fi
  done
}

e2e_case --on x11 command_line case_command_line
e2e_case --on x11 single_instance case_single_instance
