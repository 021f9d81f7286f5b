# shellcheck shell=bash
# The X11 saver under keyboard layouts of other scripts: a key that types a
# letter ends it whatever the alphabet, also after a layout switch while it runs.

# set_layout LAYOUT: the display's keyboard takes LAYOUT; the US layout comes
# back when the case ends, however it ends.
set_layout() {
  trap 'timeout 10 setxkbmap -layout us' EXIT
  timeout 10 setxkbmap -layout "$1" || fail "setxkbmap $1 failed"
}

# Each row: a layout and the keysym of a letter on it.
case_letters_of_every_script_end() {
  local row layout key
  for row in ru:Cyrillic_ef gr:Greek_alpha il:hebrew_shin cz:scaron; do
    layout=${row%%:*} key=${row#*:}
    set_layout "$layout"
    saver_show 1
    type_key "$key"
    expect_ended 0 "the key $key on the $layout layout"
  done
}

# A layout switch while the saver runs (MappingNotify) is taken up at once.
case_layout_switch_while_running() {
  saver_show 1
  set_layout ru
  expect_running "the switch to the ru layout"
  type_key Cyrillic_ve
  expect_ended 0 "the key Cyrillic_ve after the switch"
}

e2e_case --on x11 letters_of_every_script_end case_letters_of_every_script_end
e2e_case --on x11 layout_switch_while_running case_layout_switch_while_running
