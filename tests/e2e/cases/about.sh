# shellcheck shell=bash
# The About box: its texts, keyboard focus, closing, and the links it opens.
# shellcheck disable=SC2016  # single-quoted $HOME and $T are meant literally

case_about_texts() {
  about_start
  [[ $(xprop_ -id "$ABOUT" -notype WM_NAME _NET_WM_NAME WM_CLASS | tr '\n' '|') == \
    'WM_NAME = "Parqueta Screensaver"|_NET_WM_NAME = "Parqueta Screensaver"|WM_CLASS = "parqueta", "Parqueta"|' ]] ||
    fail "the top-level window: $(xprop_ -id "$ABOUT" WM_NAME _NET_WM_NAME WM_CLASS)"
  local rows=(
    "Label1|Parqueta Studio Screensavers"
    "Label2|Parqueta by Parqueta Studio"
    "LabelCopyright|Copyright © 2026 Parqueta Studio"
    "LabelVersionMessage|Version 1.1 Release 1.1"
    "LabelContact|You can email me with any comments or questions at:"
    "EditEmail|hello@parqueta.example"
    "EditWeb|http://parqueta.example/"
    "ButtonClose|Close"
  )
  local row name text id got
  for row in "${rows[@]}"; do
    IFS='|' read -r name text <<< "$row"
    id=$(about_control "$name")
    [[ -n $id ]] || fail "no child window of class $name: $(xwininfo_ -id "$ABOUT" -tree)"
    got=$(xprop_ -id "$id" -notype WM_NAME _NET_WM_NAME | tr '\n' '|')
    [[ $got == "WM_NAME = \"$text\"|_NET_WM_NAME = \"$text\"|" ]] || fail "$name says $got, not \"$text\""
    xwininfo_ -id "$ABOUT" -tree | grep -qF "$id \"$text\": (\"$name\" \"Parqueta\")" ||
      fail "$name is not shown in the window tree with its text"
  done
  note "ok: all texts"
  about_focus_is ButtonClose || fail "the focus starts on $(about_focus), not ButtonClose"
  # Centred on the primary monitor.
  local geometry
  geometry=$(xwininfo_ -id "$ABOUT" | awk '/-geometry/ {print $2}')
  [[ $geometry =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "geometry $geometry"
  local w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  ((w == 437 && (x - (1024 - w) / 2) ** 2 <= 1 && (y - (768 - h) / 2) ** 2 <= 1)) ||
    fail "the box is at $geometry, not 437 wide and centred on the 1024x768 monitor"
  type_key Return
  expect_ended 0 "Return on Close"
}

# Tab goes round EditEmail, EditWeb, Close, Shift+Tab back; Escape does nothing.
case_about_tab_order() {
  about_start
  local expected key
  for expected in EditEmail EditWeb ButtonClose EditEmail; do
    type_key Tab
    wait_until "$E2E_WAIT" about_focus_is "$expected" || fail "Tab gave the focus to $(about_focus), not $expected"
  done
  for expected in ButtonClose EditWeb; do
    type_key shift+Tab
    wait_until "$E2E_WAIT" about_focus_is "$expected" || fail "Shift+Tab gave $(about_focus), not $expected"
  done
  # Escape, then Tab: once the Tab has been handled, so has the Escape.
  for key in Escape Escape; do
    type_key "$key"
  done
  type_key Tab
  wait_until "$E2E_WAIT" about_focus_is ButtonClose || fail "after Escape and Tab the focus is $(about_focus)"
  running || fail "Escape closed the box"
  has_about_window || fail "the About window went"
  [[ ! -s $LINK_LOG ]] || fail "something was opened: $(cat "$LINK_LOG")"
  note "ok: Escape does nothing"
  type_key space
  expect_ended 0 "space on Close"
}

# Enter or space on Close, a click on it, or the window manager's close,
# closes the box with 0.
case_about_close() {
  local how
  for how in Return space KP_Enter click wm-delete; do
    about_start
    case $how in
      click) about_click ButtonClose ;;
      wm-delete) xprobe delete "$ABOUT" || fail "could not send WM_DELETE_WINDOW" ;;
      *) type_key "$how" ;;
    esac
    expect_ended 0 "$how on Close"
    [[ ! -s $LINK_LOG ]] || fail "$how on Close opened: $(cat "$LINK_LOG")"
  done
}

# The links open with xdg-open, each as one argument: by a click, and by Enter
# when focused (on its release).
case_about_links() {
  : > "$LINK_LOG"
  about_start
  local steps=(
    "click EditEmail|$MAIL_LINK"
    "click EditWeb|$WEB_LINK"
    "key Return|$WEB_LINK"
    "key shift+Tab|"
    "key Return|$MAIL_LINK"
  )
  local step action link expected=()
  for step in "${steps[@]}"; do
    IFS='|' read -r action link <<< "$step"
    case $action in
      click\ *) about_click "${action#click }" ;;
      key\ *) type_key "${action#key }" ;;
    esac
    if [[ -n $link ]]; then
      expected+=("$link")
      wait_until "$E2E_WAIT" link_count_is "${#expected[@]}" || fail "after '$action' the log has: $(cat "$LINK_LOG")"
    fi
  done
  local logged
  mapfile -t logged < "$LINK_LOG"
  local i
  for ((i = 0; i < ${#expected[@]}; i++)); do
    [[ ${logged[$i]} == "${expected[$i]}" ]] || fail "opened '${logged[$i]}', not '${expected[$i]}'"
  done
  note "ok: opened ${#logged[@]} links: ${logged[*]}"
  running || fail "opening a link closed the box"
  type_key Tab Tab
  wait_until "$E2E_WAIT" about_focus_is ButtonClose || fail "focus $(about_focus)"
  type_key Return
  expect_ended 0 "Return on Close"
  link_count_is "${#expected[@]}" || fail "more was opened: $(cat "$LINK_LOG")"
}

e2e_case --on x11 about_texts case_about_texts
e2e_case --on x11 about_tab_order case_about_tab_order
e2e_case --on x11 about_close case_about_close
e2e_case --on x11 about_links case_about_links
