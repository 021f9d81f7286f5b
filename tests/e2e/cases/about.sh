# shellcheck shell=bash
# The About box: its texts and layout, keyboard focus, closing, and the links
# it opens. Its controls are named as the Linux box names its child windows:
# EditEmail, EditWeb, ButtonClose.

# case_about_tab_order: the focus starts on Close; Tab goes round EditEmail,
# EditWeb, Close, Shift+Tab back; Escape does nothing.
case_about_tab_order() {
  about_start
  wait_until "$E2E_WAIT" about_focus_is ButtonClose || fail "the focus starts on $(about_focus), not ButtonClose"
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
  [[ $(about_count) == 1 ]] || fail "$(about_count) About boxes after Escape"
  [[ -z $(opened_links) ]] || fail "something was opened: $(opened_links)"
  note "ok: Escape does nothing"
  type_key space
  expect_ended 0 "space on Close"
}
e2e_case --on x11,wine about_tab_order case_about_tab_order

# case_about_close HOW [ARGS...]: the box (started with ARGS) opens with the
# focus on Close; Enter, space or keypad Enter on Close, a click on it, or
# the window manager's close (wm-delete) closes it with status 0, opening
# nothing.
case_about_close() {
  local how=$1
  shift
  about_start "$@"
  wait_until "$E2E_WAIT" about_focus_is ButtonClose || fail "the focus starts on $(about_focus), not ButtonClose"
  case $how in
    click) about_click ButtonClose ;;
    wm-delete) about_close_window ;;
    *) type_key "$how" ;;
  esac
  expect_ended 0 "$how on Close"
  expect_about_gone
  [[ -z $(opened_links) ]] || fail "$how on Close opened: $(opened_links)"
}
e2e_case --on x11,wine about_closes_on_return case_about_close Return /c
e2e_case --on x11,wine about_closes_on_space case_about_close space
e2e_case --on x11,wine about_closes_on_keypad_enter case_about_close KP_Enter /c
e2e_case --on x11,wine about_closes_on_a_click case_about_close click /c
e2e_case --on x11,wine about_closes_on_wm_delete case_about_close wm-delete /c
e2e_case --on wine about_config_closes_on_return case_about_close Return /config
e2e_case --on wine about_colon_form_closes_on_return case_about_close Return /C:45

# case_about_links: each link opens exactly its address, as one argument, by
# Enter when it has the focus (the focus stays) and by a click (which gives
# it the focus); the box stays; Close still ends.
case_about_links() {
  about_start
  wait_until "$E2E_WAIT" about_focus_is ButtonClose || fail "the focus starts on $(about_focus), not ButtonClose"
  local steps=(
    "key Tab|EditEmail|"
    "key Return|EditEmail|$MAIL_LINK"
    "key Tab|EditWeb|"
    "key Return|EditWeb|$WEB_LINK"
    "click EditEmail||$MAIL_LINK"
    "click EditWeb||$WEB_LINK"
    "key Return|EditWeb|$WEB_LINK"
    "key shift+Tab|EditEmail|"
    "key Return|EditEmail|$MAIL_LINK"
  )
  local step action focus link expected=()
  for step in "${steps[@]}"; do
    IFS='|' read -r action focus link <<< "$step"
    case $action in
      click\ *) about_click "${action#click }" ;;
      key\ *) type_key "${action#key }" ;;
    esac
    if [[ -n $link ]]; then
      expected+=("$link")
      wait_until "$E2E_WAIT" _links_opened "${#expected[@]}" || fail "after '$action' opened: $(opened_links)"
    fi
    if [[ -n $focus ]]; then
      wait_until "$E2E_WAIT" about_focus_is "$focus" || fail "after '$action' the focus is on $(about_focus), not $focus"
    fi
    [[ $(about_count) == 1 ]] || fail "$(about_count) About boxes after '$action'"
  done
  local logged i
  mapfile -t logged < <(opened_links)
  ((${#logged[@]} == ${#expected[@]})) || fail "opened ${#logged[@]} links, not ${#expected[@]}: $(opened_links)"
  for ((i = 0; i < ${#expected[@]}; i++)); do
    [[ ${logged[$i]} == "${expected[$i]}" ]] || fail "opened '${logged[$i]}', not '${expected[$i]}'"
  done
  note "ok: opened ${#logged[@]} links"
  running || fail "opening a link closed the box"
  type_key Tab Tab
  wait_until "$E2E_WAIT" about_focus_is ButtonClose || fail "focus $(about_focus)"
  type_key Return
  expect_ended 0 "Return on Close"
  _links_opened "${#expected[@]}" || fail "more was opened: $(opened_links)"
}
_links_opened() { [[ $(count_lines "$(opened_links)") -eq $1 ]]; }
e2e_case --on x11,wine about_links case_about_links

# case_about_double_click: a double click in a link opens it once. (On X11
# the two clicks of a double click each open it.)
case_about_double_click() {
  about_start
  about_double_click EditWeb
  wait_until "$E2E_WAIT" _links_opened 1 || fail "a double click opened nothing"
  # A second start would follow the first at once.
  if wait_until 1 _links_opened 2; then
    fail "a double click opened its link twice: $(opened_links)"
  fi
  [[ $(opened_links) == "$WEB_LINK" ]] || fail "opened '$(opened_links)', not '$WEB_LINK'"
  [[ $(about_count) == 1 ]] || fail "$(about_count) About boxes after the double click"
  about_close_window
  expect_ended 0 "the close command"
}
e2e_case --on wine about_double_click case_about_double_click

# ---- X11 only ----------------------------------------------------------------

# case_about_texts: the window's and each control's names, the focus at
# open, and the box centred on the primary monitor.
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
    grep -qF "$id \"$text\": (\"$name\" \"Parqueta\")" <<< "$(xwininfo_ -id "$ABOUT" -tree)" ||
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
e2e_case --on x11 about_texts case_about_texts

# ---- Windows only --------------------------------------------------------------
# The box's layout, fonts, colours and cursor, read from inside its process
# by aboutprobe.

CLIENT_WIDTH=437
OUTER_HEIGHT=616
ID_EMAIL=101
ID_WEB=102
ID_CLOSE=103
expect_eq() { # WHAT EXPECTED ACTUAL
  [[ $2 == "$3" ]] || PROBLEMS+=("$1: expected [$2], got [$3]")
}
expect_ok() { # WHAT COMMAND...: the command succeeds
  local what=$1
  shift
  "$@" > /dev/null || PROBLEMS+=("$what")
}

# The layout line of the child whose FIELD is VALUE (the first one).
child_where() { # FIELD VALUE
  local line
  while IFS= read -r line; do
    [[ $line == child* && $(about_field "$line" "$1") == "$2" ]] && { printf '%s' "$line"; return 0; }
  done <<< "$LAYOUT"
  return 1
}
box_line() { grep -m1 '^box ' <<< "$LAYOUT"; }

# about_start_with_layout [ARGS]: the box, and its layout in LAYOUT.
about_start_with_layout() {
  about_start "$@"
  LAYOUT=$(about_layout) || fail "aboutprobe layout: $LAYOUT"
  [[ -n $LAYOUT ]] || fail "the box's layout cannot be read"
  printf '%s\n' "$LAYOUT" > "$T/layout.txt"
}

# Records: the control is as wide as its text and centred in the client width.
expect_sized_and_centred() { # WHAT LINE
  local what=$1 line=$2 l t r b
  IFS=, read -r l t r b <<< "$(about_field "$line" rect)"
  local width=$((r - l))
  expect_eq "$what width = its text's width" "$(about_field "$line" textwidth)" "$width"
  expect_eq "$what left = ($CLIENT_WIDTH - width) div 2" "$(((CLIENT_WIDTH - width) / 2))" "$l"
}

# case_about_layout: the window, its labels, version line, links, image and
# Close button where and as they should be.
case_about_layout() {
  about_start_with_layout /c
  local box screen client
  box=$(box_line)
  note "-- window: caption, client width 437, outer height 616, centred on the screen"
  expect_eq "caption" "Parqueta Screensaver" "$(about_field "$box" caption)"
  client=$(about_field "$box" client)
  expect_eq "client width" "$CLIENT_WIDTH" "${client%x*}"
  local ol ot or ob sw sh
  IFS=, read -r ol ot or ob <<< "$(about_field "$box" outer)"
  expect_eq "outer height" "$OUTER_HEIGHT" "$((ob - ot))"
  screen=$(about_field "$box" screen)
  sw=${screen%x*}
  sh=${screen#*x}
  expect_eq "outer left = (screen width - outer width) div 2" "$(((sw - (or - ol)) / 2))" "$ol"
  expect_eq "outer top = (screen height - outer height) div 2" "$(((sh - (ob - ot)) / 2))" "$ot"
  local panel
  panel=$(child_where kind panel)
  expect_eq "panel fills the client area" "0,0,$client" "$(about_field "$panel" rect | awk -F, '{ print $1 "," $2 "," $3 "x" $4 }')"

  note "-- labels: sized to their text, centred in the panel, in their fonts"
  # text | font asked for | height | bold
  local row text font height bold line
  for row in \
    "Parqueta Studio Screensavers|Times New Roman|-24|1" \
    "Parqueta by Parqueta Studio|Comic Sans MS|-21|1" \
    "Copyright © 2026 Parqueta Studio|MS Sans Serif|-11|0" \
    "Version 1.1 Release 1.1|MS Sans Serif|-11|0" \
    "You can email me with any comments or questions at:|MS Sans Serif|-13|0"; do
    IFS='|' read -r text font height bold <<< "$row"
    if ! line=$(child_where text "$text"); then
      PROBLEMS+=("no label \"$text\"")
      continue
    fi
    expect_eq "\"$text\" kind" label "$(about_field "$line" kind)"
    expect_sized_and_centred "\"$text\"" "$line"
    expect_eq "\"$text\" font" "$font $height bold=$bold" \
      "$(about_field "$line" font) $(about_field "$line" fontheight) bold=$(about_field "$line" bold)"
  done

  note "-- version line from the version resource: \"Version 1.1 Release 1.1\""
  expect_ok "a label says \"Version 1.1 Release 1.1\"" child_where text "Version 1.1 Release 1.1"

  note "-- links: the address and the site, as wide as their text, centred, blue underlined link font"
  local id want
  for row in "$ID_EMAIL|hello@parqueta.example" "$ID_WEB|http://parqueta.example/"; do
    IFS='|' read -r id want <<< "$row"
    if ! line=$(child_where id "$id"); then
      PROBLEMS+=("no control $id")
      continue
    fi
    expect_eq "$id class" Edit "$(about_field "$line" class)"
    expect_eq "$id text" "$want" "$(about_field "$line" text)"
    expect_sized_and_centred "edit $id" "$line"
    expect_eq "edit $id font" "MS Sans Serif -13 underline=1" \
      "$(about_field "$line" font) $(about_field "$line" fontheight) underline=$(about_field "$line" underline)"
  done

  note "-- image: 315x214 with its 315x214 bitmap, centred"
  line=$(child_where kind bitmap)
  expect_eq "image size" 315x214 "$(about_field "$line" size)"
  expect_eq "bitmap size" 315x214 "$(about_field "$line" bitmap)"
  expect_eq "image left" "$(((CLIENT_WIDTH - 315) / 2))" "$(about_field "$line" rect | cut -d, -f1)"

  note "-- Close: 75x25, centred, 16 px above the bottom of the client area"
  line=$(child_where id "$ID_CLOSE")
  expect_eq "class and text" "Button Close" "$(about_field "$line" class) $(about_field "$line" text)"
  expect_eq "size" 75x25 "$(about_field "$line" size)"
  local l t r b
  IFS=, read -r l t r b <<< "$(about_field "$line" rect)"
  expect_eq "left" "$(((CLIENT_WIDTH - 75) / 2))" "$l"
  expect_eq "gap below" 16 "$((${client#*x} - b))"
  no_problems
  about_close_window
  expect_ended 0 "the close command"
}
e2e_case --on wine about_layout case_about_layout


# Counts pixels of exactly COLOUR (#RRGGBB) in the rectangle of a PNG.
count_colour() { # PNG WxH+X+Y COLOUR
  convert_ "$1" -crop "$2" +repage txt:- 2> /dev/null | grep -ci "$3"
}

pixel() { # PNG X Y
  convert_ "$1" -format "%[hex:p{$2,$3}]" info: 2> /dev/null
}

# A screen rectangle "l,t,r,b" as ImageMagick geometry.
geometry() { local l t r b; IFS=, read -r l t r b <<< "$1"; printf '%dx%d+%d+%d' $((r - l)) $((b - t)) "$l" "$t"; }

# case_about_screenshot: the panel is cream, the links are blue, the contact
# line is not. With PARQUETA_ABOUT_SCREENSHOT=FILE.png the box's picture is
# kept there (docs/about-box.png is made that way).
case_about_screenshot() {
  about_start_with_layout /c
  local box email web contact origin ox oy shot="$T/screen.png" i cream="" blue=0
  box=$(box_line)
  email=$(child_where id "$ID_EMAIL")
  web=$(child_where id "$ID_WEB")
  contact=$(child_where text "You can email me with any comments or questions at:")
  origin=$(about_field "$box" origin)
  ox=${origin%,*}
  oy=${origin#*,}
  # Bounded: the box may still be painting when it first becomes visible.
  for ((i = 0; i < 20; i++)); do
    screenshot "$shot" 2> /dev/null || true
    cream=$(pixel "$shot" $((ox + 4)) $((oy + 4)))
    blue=$(count_colour "$shot" "$(geometry "$(about_field "$email" screen)")" '#0000FF')
    [[ $cream == FFFBF0 ]] && ((blue > 0)) && break
    sleep 0.2
  done
  expect_eq "panel colour at the client area's corner" FFFBF0 "$cream"
  local edit
  for edit in "$email" "$web"; do
    (($(count_colour "$shot" "$(geometry "$(about_field "$edit" screen)")" '#0000FF') > 20)) ||
      PROBLEMS+=("no blue text in \"$(about_field "$edit" text)\"")
  done
  expect_eq "blue pixels in the contact line" 0 "$(count_colour "$shot" "$(geometry "$(about_field "$contact" screen)")" '#0000FF')"
  # No time stamps in the file: the same box gives the same bytes.
  convert_ "$shot" -crop "$(geometry "$(about_field "$box" outer)")" +repage -strip \
    -define png:exclude-chunks=date,time "$T/about-box.png" ||
    PROBLEMS+=("could not crop the screenshot")
  if [[ -n ${PARQUETA_ABOUT_SCREENSHOT:-} ]]; then
    cp "$T/about-box.png" "$PARQUETA_ABOUT_SCREENSHOT" || PROBLEMS+=("could not save $PARQUETA_ABOUT_SCREENSHOT")
  fi
  no_problems
  about_close_window
  expect_ended 0 "the close command"
}
e2e_case --on wine about_screenshot case_about_screenshot

# Centre of a control's screen rectangle.
centre_of() { local l t r b; IFS=, read -r l t r b <<< "$(about_field "$1" screen)"; echo "$(((l + r) / 2)) $(((t + b) / 2))"; }

# case_about_cursor: the hand over the links, the arrow over the panel.
case_about_cursor() {
  about_start_with_layout /c
  local row where xy want x y box_origin
  box_origin=$(about_field "$(box_line)" origin)
  for row in "email|$(centre_of "$(child_where id "$ID_EMAIL")")|hand" \
    "panel|$((${box_origin%,*} + 8)) $((${box_origin#*,} + 300))|arrow" \
    "web|$(centre_of "$(child_where id "$ID_WEB")")|hand"; do
    IFS='|' read -r where xy want <<< "$row"
    read -r x y <<< "$xy"
    pointer_move "$x" "$y"
    wait_until 4 _about_cursor_is "$want" || PROBLEMS+=("the cursor over the $where is not the $want: $(aboutprobe cursor)")
  done
  no_problems
  about_close_window
  expect_ended 0 "the close command"
}
_about_cursor_is() { [[ $(aboutprobe cursor 2> /dev/null) == *"shape=$1"* ]]; }
e2e_case --on wine about_cursor case_about_cursor

# case_about_without_version: a .scr built without its version resource says
# "Version number not available.", sized and centred; Close has the focus at
# open and space closes the box with status 0.
case_about_without_version() {
  # shellcheck disable=SC2034  # read by saver_folder
  E2E_SCR_UNDER_TEST=$E2E_SCR_NOVERSION
  about_start_with_layout /c
  wait_until "$E2E_WAIT" about_focus_is ButtonClose || fail "the focus starts on $(about_focus), not ButtonClose"
  local line
  line=$(child_where text "Version number not available.") ||
    fail "no label \"Version number not available.\" (labels: $(grep -o 'text="[^"]*"' <<< "$LAYOUT" | tr '\n' ' '))"
  expect_sized_and_centred "version label" "$line"
  no_problems
  type_key space
  expect_ended 0 "space on Close"
  expect_about_gone
}
e2e_case --on wine about_without_version case_about_without_version

