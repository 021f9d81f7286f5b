#!/usr/bin/env bash
# End-to-end tests of Parqueta's About box: the real Parqueta.scr under Wine on a
# real X display (Xorg with the dummy driver, one 1024x768 monitor).
#
#   tests/e2e/about/run.sh NORMAL.scr NO_VERSION.scr
#
# NORMAL.scr is a 64-bit build with its version resource, NO_VERSION.scr one
# built with -DPARQUETA_VERSION_RESOURCE=OFF. Needs root-free X and Wine only
# (scripts/lib/windows-deps.sh installs them) and x86_64-w64-mingw32-g++-posix
# for the helper programs beside this script:
#   aboutprobe.exe + aboutprobehook.dll  find the box, read its layout from inside
#                                        its process, its focus and cursor
#   linklog.exe                          registered as the mailto and http handler
#                                        of the test's prefix; logs what it is given
# Keys and clicks are real X input (xdotool); screenshots come from the X server.
# With PARQUETA_ABOUT_SCREENSHOT=FILE.png the box's screenshot is kept there
# (docs/about-box.png is made that way).
#
# Every wait is bounded. The last line is "N passed, M failed"; the exit status
# is 1 when a test failed, 2 on a usage or set-up error.
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/../../.." && pwd)

if (($# != 2)) || [[ ! -f $1 || ! -f $2 ]]; then
  echo "usage: $0 NORMAL.scr NO_VERSION.scr (64-bit builds of Parqueta.scr)" >&2
  exit 2
fi
SCR=$(readlink -f "$1")
SCR_NOVERSION=$(readlink -f "$2")

# shellcheck source=tests/e2e/lib/display.sh
source "$REPO/tests/e2e/lib/display.sh"
# shellcheck source=tests/e2e/lib/wine.sh
source "$REPO/tests/e2e/lib/wine.sh"

CONVERT=/usr/bin/convert
IMPORT=/usr/bin/import
MAIL_LINK='mailto:Parqueta Studio <hello@parqueta.example> ?subject=Parqueta'
WEB_LINK='http://parqueta.example/'
CLIENT_WIDTH=437
OUTER_HEIGHT=616
ID_EMAIL=101
ID_WEB=102
ID_CLOSE=103

WORK=$(mktemp -d /tmp/parqueta-about.XXXXXX)
SAVER_PID=""
PASSED=0
FAILED=0

cleanup() {
  if [[ -n $SAVER_PID ]] && kill -0 "$SAVER_PID" 2> /dev/null; then
    kill "$SAVER_PID" 2> /dev/null || true
  fi
  wine_prefix_destroy
  display_stop
  rm -rf "$WORK"
}
trap cleanup EXIT

setup_error() {
  echo "about: $*" >&2
  echo "0 passed, 1 failed"
  exit 2
}

# ---- test bookkeeping -------------------------------------------------------
# A test is begin NAME, any number of expect_* calls, then end_test: it passes
# when none of its expectations failed.
TEST_NAME=""
TEST_PROBLEMS=()

begin() {
  TEST_NAME=$1
  TEST_PROBLEMS=()
}

expect_eq() { # WHAT EXPECTED ACTUAL
  [[ $2 == "$3" ]] || TEST_PROBLEMS+=("$1: expected [$2], got [$3]")
}

expect_ok() { # WHAT COMMAND...: the command succeeds
  local what=$1
  shift
  "$@" > /dev/null || TEST_PROBLEMS+=("$what")
}

end_test() {
  if ((${#TEST_PROBLEMS[@]} == 0)); then
    PASSED=$((PASSED + 1))
    echo "ok   - $TEST_NAME"
  else
    FAILED=$((FAILED + 1))
    echo "FAIL - $TEST_NAME"
    local problem
    for problem in "${TEST_PROBLEMS[@]}"; do echo "       $problem"; done
  fi
}

# ---- Wine and the helpers ---------------------------------------------------
# A Windows program under a time limit (seconds), so a hung Wine cannot hang CI.
wine_timed() { # SECONDS PROGRAM ARGS...
  local limit=$1
  shift
  WINELOADER=$WINE_LOADER64 timeout "$limit" "$WINE_LOADER64" "$@"
}

probe() { wine_timed 30 "$WORK/aboutprobe.exe" "$@"; }

# The value of KEY in a probe line: key=value or key="quoted \"text\"".
field() { # LINE KEY
  local line=$1 key=$2 value
  local quoted_re="(^|[[:space:]])$key=\"((\\\\.|[^\"\\\\])*)\""
  local plain_re="(^|[[:space:]])$key=([^[:space:]]*)"
  if [[ $line =~ $quoted_re ]]; then
    value=${BASH_REMATCH[2]}
    value=${value//\\\"/\"}
    value=${value//\\\\/\\}
    printf '%s' "$value"
  elif [[ $line =~ $plain_re ]]; then
    printf '%s' "${BASH_REMATCH[2]}"
  fi
}

# Z:\... for a Unix path (Wine maps / to Z:).
windows_path() { local p; p=$(readlink -f "$1"); printf 'Z:%s' "${p//\//\\}"; }

build_helpers() {
  local cxx=x86_64-w64-mingw32-g++-posix flags=(-std=c++20 -O2 -Wall -Wextra -static)
  command -v "$cxx" > /dev/null || { echo "about: $cxx not found" >&2; return 1; }
  "$cxx" "${flags[@]}" -municode -o "$WORK/aboutprobe.exe" "$REPO/tests/e2e/tools/aboutprobe.cpp" -luser32 &
  local a=$!
  "$cxx" "${flags[@]}" -shared -o "$WORK/aboutprobehook.dll" "$REPO/tests/e2e/tools/aboutprobehook.cpp" -luser32 -lgdi32 &
  local b=$!
  "$cxx" "${flags[@]}" -municode -mwindows -o "$WORK/linklog.exe" "$REPO/tests/e2e/tools/linklog.cpp" -lshell32 &
  local c=$!
  local rc=0
  wait "$a" || rc=1
  wait "$b" || rc=1
  wait "$c" || rc=1
  return $rc
}

# The test's own mail program and web browser: linklog.exe "%1".
register_link_handlers() {
  local exe command
  exe=$(windows_path "$WORK/linklog.exe")
  command="\\\"${exe//\\/\\\\}\\\" \\\"%1\\\""
  {
    echo 'REGEDIT4'
    echo
    echo '[HKEY_CLASSES_ROOT\mailto\shell\open\command]'
    echo "@=\"$command\""
    echo
    echo '[HKEY_CLASSES_ROOT\http\shell\open\command]'
    echo "@=\"$command\""
  } > "$WORK/links.reg"
  wine_timed 60 reg import "$(windows_path "$WORK/links.reg")" > /dev/null 2>&1 || return 1
  local got
  got=$(wine_timed 60 reg query 'HKCR\mailto\shell\open\command' /ve 2> /dev/null | tr -d '\r')
  [[ $got == *"linklog.exe\" \"%1\""* ]]
}

LINK_LOG=""  # set once the helpers are built: linklog.log beside linklog.exe

link_count() { if [[ -f $LINK_LOG ]]; then wc -l < "$LINK_LOG"; else echo 0; fi; }

# Waits (bounded) until the log has COUNT lines; prints line COUNT.
wait_link() { # COUNT
  local i
  for ((i = 0; i < 100; i++)); do
    (($(link_count) >= $1)) && break
    sleep 0.1
  done
  (($(link_count) >= $1)) || return 1
  sed -n "${1}p" "$LINK_LOG"
}

# ---- the saver --------------------------------------------------------------
SAVER_RC=""

saver_start() { # SCR ARGS...
  wine_timed 170 "$@" > "$WORK/saver.out" 2>&1 &
  SAVER_PID=$!
}

saver_running() { [[ -n $SAVER_PID ]] && kill -0 "$SAVER_PID" 2> /dev/null; }

# Waits (bounded) for the started saver to end; sets SAVER_RC.
saver_wait_exit() { # SECONDS
  local deadline=$((SECONDS + $1))
  while saver_running && ((SECONDS < deadline)); do sleep 0.1; done
  if saver_running; then
    SAVER_RC=running
    return 1
  fi
  wait "$SAVER_PID"
  SAVER_RC=$?
  SAVER_PID=""
}

# Waits (bounded, 30 s) for the started saver's box; gives up early when the
# saver has ended without one.
wait_box() {
  local deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    probe wait 2000 > /dev/null 2>&1 && return 0
    saver_running || return 1
  done
  return 1
}

# Ends a start that a test left running (WM_CLOSE, then Wine's server).
saver_stop() {
  saver_running || return 0
  probe close > /dev/null 2>&1
  if ! saver_wait_exit 10; then
    echo "about: the box did not close; ending Wine's processes" >&2
    wine_server_kill
    saver_wait_exit 10 || kill "$SAVER_PID" 2> /dev/null
  fi
  SAVER_PID=""
}

# Bounded poll of a probe command until its output contains WANT; prints the
# last output.
poll_probe() { # WANT ARGS...
  local want=$1 out="" i
  shift
  for ((i = 0; i < 40; i++)); do
    out=$(probe "$@" 2> /dev/null)
    [[ $out == *"$want"* ]] && break
    sleep 0.1
  done
  printf '%s' "$out"
  [[ $out == *"$want"* ]]
}

# ---- layout -----------------------------------------------------------------
LAYOUT=""

# The layout line of the child whose FIELD is VALUE (the first one).
child_where() { # FIELD VALUE
  local line
  while IFS= read -r line; do
    [[ $line == child* && $(field "$line" "$1") == "$2" ]] && { printf '%s' "$line"; return 0; }
  done <<< "$LAYOUT"
  return 1
}

box_line() { grep -m1 '^box ' <<< "$LAYOUT"; }

# Records: the control is as wide as its text and centred in the client width.
expect_sized_and_centred() { # WHAT LINE
  local what=$1 line=$2 l t r b
  IFS=, read -r l t r b <<< "$(field "$line" rect)"
  local width=$((r - l))
  expect_eq "$what width = its text's width" "$(field "$line" textwidth)" "$width"
  expect_eq "$what left = ($CLIENT_WIDTH - width) div 2" "$(((CLIENT_WIDTH - width) / 2))" "$l"
}

test_window_and_layout() {
  local box screen client
  box=$(box_line)
  begin "window: caption, client width 437, outer height 616, centred on the screen"
  expect_eq "caption" "Parqueta Screensaver" "$(field "$box" caption)"
  client=$(field "$box" client)
  expect_eq "client width" "$CLIENT_WIDTH" "${client%x*}"
  local ol ot or ob sw sh
  IFS=, read -r ol ot or ob <<< "$(field "$box" outer)"
  expect_eq "outer height" "$OUTER_HEIGHT" "$((ob - ot))"
  screen=$(field "$box" screen)
  sw=${screen%x*}
  sh=${screen#*x}
  expect_eq "outer left = (screen width - outer width) div 2" "$(((sw - (or - ol)) / 2))" "$ol"
  expect_eq "outer top = (screen height - outer height) div 2" "$(((sh - (ob - ot)) / 2))" "$ot"
  local panel
  panel=$(child_where kind panel)
  expect_eq "panel fills the client area" "0,0,$client" "$(field "$panel" rect | awk -F, '{ print $1 "," $2 "," $3 "x" $4 }')"
  end_test

  begin "labels: sized to their text, centred in the panel, in their fonts"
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
      TEST_PROBLEMS+=("no label \"$text\"")
      continue
    fi
    expect_eq "\"$text\" kind" label "$(field "$line" kind)"
    expect_sized_and_centred "\"$text\"" "$line"
    expect_eq "\"$text\" font" "$font $height bold=$bold" \
      "$(field "$line" font) $(field "$line" fontheight) bold=$(field "$line" bold)"
  done
  end_test

  begin "version line from the version resource: \"Version 1.1 Release 1.1\""
  expect_ok "a label says \"Version 1.1 Release 1.1\"" child_where text "Version 1.1 Release 1.1"
  end_test

  begin "links: the address and the site, as wide as their text, centred, blue underlined link font"
  local id want
  for row in "$ID_EMAIL|hello@parqueta.example" "$ID_WEB|http://parqueta.example/"; do
    IFS='|' read -r id want <<< "$row"
    if ! line=$(child_where id "$id"); then
      TEST_PROBLEMS+=("no control $id")
      continue
    fi
    expect_eq "$id class" Edit "$(field "$line" class)"
    expect_eq "$id text" "$want" "$(field "$line" text)"
    expect_sized_and_centred "edit $id" "$line"
    expect_eq "edit $id font" "MS Sans Serif -13 underline=1" \
      "$(field "$line" font) $(field "$line" fontheight) underline=$(field "$line" underline)"
  done
  end_test

  begin "image: 315x214 with its 315x214 bitmap, centred"
  line=$(child_where kind bitmap)
  expect_eq "image size" 315x214 "$(field "$line" size)"
  expect_eq "bitmap size" 315x214 "$(field "$line" bitmap)"
  expect_eq "image left" "$(((CLIENT_WIDTH - 315) / 2))" "$(field "$line" rect | cut -d, -f1)"
  end_test

  begin "Close: 75x25, centred, 16 px above the bottom of the client area"
  line=$(child_where id "$ID_CLOSE")
  expect_eq "class and text" "Button Close" "$(field "$line" class) $(field "$line" text)"
  expect_eq "size" 75x25 "$(field "$line" size)"
  local l t r b
  IFS=, read -r l t r b <<< "$(field "$line" rect)"
  expect_eq "left" "$(((CLIENT_WIDTH - 75) / 2))" "$l"
  expect_eq "gap below" 16 "$((${client#*x} - b))"
  end_test
}

# ---- screenshot -------------------------------------------------------------
# Counts pixels of exactly COLOUR (#RRGGBB) in the rectangle of a PNG.
count_colour() { # PNG WxH+X+Y COLOUR
  "$CONVERT" "$1" -crop "$2" +repage txt:- 2> /dev/null | grep -ci "$3"
}

pixel() { # PNG X Y
  "$CONVERT" "$1" -format "%[hex:p{$2,$3}]" info: 2> /dev/null
}

# A screen rectangle "l,t,r,b" as ImageMagick geometry.
geometry() { local l t r b; IFS=, read -r l t r b <<< "$1"; printf '%dx%d+%d+%d' $((r - l)) $((b - t)) "$l" "$t"; }

test_screenshot() {
  begin "screenshot: the panel is cream, the links are blue, the contact line is not"
  local box email web contact origin ox oy shot="$WORK/screen.png" i cream="" blue=0
  box=$(box_line)
  email=$(child_where id "$ID_EMAIL")
  web=$(child_where id "$ID_WEB")
  contact=$(child_where text "You can email me with any comments or questions at:")
  origin=$(field "$box" origin)
  ox=${origin%,*}
  oy=${origin#*,}
  # Bounded: the box may still be painting when it first becomes visible.
  for ((i = 0; i < 20; i++)); do
    timeout 30 "$IMPORT" -window root "$shot" 2> /dev/null || true
    cream=$(pixel "$shot" $((ox + 4)) $((oy + 4)))
    blue=$(count_colour "$shot" "$(geometry "$(field "$email" screen)")" '#0000FF')
    [[ $cream == FFFBF0 ]] && ((blue > 0)) && break
    sleep 0.2
  done
  expect_eq "panel colour at the client area's corner" FFFBF0 "$cream"
  local edit
  for edit in "$email" "$web"; do
    (($(count_colour "$shot" "$(geometry "$(field "$edit" screen)")" '#0000FF') > 20)) ||
      TEST_PROBLEMS+=("no blue text in \"$(field "$edit" text)\"")
  done
  expect_eq "blue pixels in the contact line" 0 "$(count_colour "$shot" "$(geometry "$(field "$contact" screen)")" '#0000FF')"
  # No time stamps in the file: the same box gives the same bytes.
  "$CONVERT" "$shot" -crop "$(geometry "$(field "$box" outer)")" +repage -strip \
    -define png:exclude-chunks=date,time "$WORK/about-box.png" ||
    TEST_PROBLEMS+=("could not crop the screenshot")
  if [[ -n ${PARQUETA_ABOUT_SCREENSHOT:-} ]]; then
    cp "$WORK/about-box.png" "$PARQUETA_ABOUT_SCREENSHOT" || TEST_PROBLEMS+=("could not save $PARQUETA_ABOUT_SCREENSHOT")
  fi
  end_test
}

# ---- the tests ----------------------------------------------------------------
# Centre of a control's screen rectangle.
centre_of() { local l t r b; IFS=, read -r l t r b <<< "$(field "$1" screen)"; echo "$(((l + r) / 2)) $(((t + b) / 2))"; }

main_start() {
  begin "\"/c\" shows the About box"
  saver_start "$SCR" /c
  expect_ok "a visible ParquetaAboutBox window within 30 s" wait_box
  end_test
  probe wait 1 > /dev/null 2>&1 || { saver_stop; return; }

  LAYOUT=$(probe layout 2> "$WORK/layout.err")
  if [[ -z $LAYOUT ]]; then
    begin "the box's layout can be read"
    TEST_PROBLEMS+=("aboutprobe layout: $(cat "$WORK/layout.err")")
    end_test
    saver_stop
    return
  fi
  printf '%s\n' "$LAYOUT" > "$WORK/layout.txt"
  test_window_and_layout

  begin "at open the focus is on Close"
  expect_ok "Close focused within 5 s" probe waitfocus "$ID_CLOSE" 5000
  end_test

  test_screenshot

  local email web panel
  email=$(child_where id "$ID_EMAIL")
  web=$(child_where id "$ID_WEB")

  begin "hand cursor over the links, arrow over the panel"
  local row where xy want x y box_origin
  box_origin=$(field "$(box_line)" origin)
  for row in "email|$(centre_of "$email")|hand" "panel|$((${box_origin%,*} + 8)) $((${box_origin#*,} + 300))|arrow" \
    "web|$(centre_of "$web")|hand"; do
    IFS='|' read -r where xy want <<< "$row"
    read -r x y <<< "$xy"
    xdotool mousemove --sync "$x" "$y"
    expect_ok "cursor over the $where is the $want" poll_probe "shape=$want" cursor > /dev/null
  done
  end_test

  begin "a second \"/c\" while the box is up exits at once (0) without a second box"
  local rc
  wine_timed 30 "$SCR" /c > /dev/null 2>&1
  rc=$?
  expect_eq "second instance's exit status" 0 "$rc"
  expect_eq "About boxes" "count=1" "$(probe count)"
  expect_ok "the first instance still runs" saver_running
  end_test

  begin "Escape does nothing"
  xdotool key Escape
  # A Tab after it: once the focus has left Close, Escape has been handled too.
  xdotool key Tab
  expect_ok "a later Tab was handled" probe waitblur "$ID_CLOSE" 5000
  expect_eq "About boxes" "count=1" "$(probe count)"
  expect_ok "the program still runs" saver_running
  end_test

  begin "Tab order: Close -> EditEmail -> EditWeb -> Close -> EditEmail"
  local id
  # The Tab above left Close: for EditEmail.
  expect_ok "Tab moves the focus from Close to $ID_EMAIL" probe waitfocus "$ID_EMAIL" 5000
  for id in "$ID_WEB" "$ID_CLOSE" "$ID_EMAIL"; do
    xdotool key Tab
    expect_ok "Tab moves the focus to $id" probe waitfocus "$id" 5000
  done
  end_test

  local opened=0 before line
  begin "Enter in a focused link opens exactly its link and keeps the box"
  for row in "$ID_EMAIL|$MAIL_LINK" "$ID_WEB|$WEB_LINK"; do
    IFS='|' read -r id want <<< "$row"
    probe waitfocus "$id" 5000 > /dev/null || TEST_PROBLEMS+=("$id is not focused")
    before=$(link_count)
    xdotool key Return
    opened=$((opened + 1))
    if line=$(wait_link $((before + 1))); then
      expect_eq "Enter in $id: handler's argument count" 2 "$(field "$line" argc)"
      expect_eq "Enter in $id: link" "$want" "$(field "$line" arg1)"
    else
      TEST_PROBLEMS+=("Enter in $id opened nothing within 10 s")
    fi
    expect_eq "About boxes after Enter in $id" "count=1" "$(probe count)"
    expect_ok "the focus stays on $id" probe waitfocus "$id" 5000
    xdotool key Tab
  done
  end_test

  begin "a click in a link opens exactly its link"
  for row in "$ID_EMAIL|$MAIL_LINK|$email" "$ID_WEB|$WEB_LINK|$web"; do
    IFS='|' read -r id want line <<< "$row"
    read -r x y <<< "$(centre_of "$line")"
    before=$(link_count)
    xdotool mousemove --sync "$x" "$y" click 1
    opened=$((opened + 1))
    if line=$(wait_link $((before + 1))); then
      expect_eq "click in $id: handler's argument count" 2 "$(field "$line" argc)"
      expect_eq "click in $id: link" "$want" "$(field "$line" arg1)"
    else
      TEST_PROBLEMS+=("a click in $id opened nothing within 10 s")
    fi
  done
  expect_eq "About boxes" "count=1" "$(probe count)"
  end_test

  begin "a double click in a link opens it once"
  read -r x y <<< "$(centre_of "$web")"
  before=$(link_count)
  xdotool mousemove --sync "$x" "$y" click --repeat 2 --delay 80 1
  opened=$((opened + 1))
  if wait_link $((before + 1)) > /dev/null; then
    # A second start, if there were one, would follow the first at once.
    sleep 1
    expect_eq "handler starts for one double click" $((before + 1)) "$(link_count)"
  else
    TEST_PROBLEMS+=("a double click in $ID_WEB opened nothing within 10 s")
  fi
  end_test

  begin "the close command (WM_CLOSE) ends the program with exit status 0"
  probe close > /dev/null
  expect_ok "the program ends within 10 s" saver_wait_exit 10
  expect_eq "exit status" 0 "$SAVER_RC"
  expect_ok "no box is left" probe gone 5000
  end_test
  saver_stop

  # Checked last, so that a handler started twice has had time to show.
  begin "each link action started its handler exactly once, and nothing else started it"
  expect_eq "handler starts for $opened link actions" "$opened" "$(link_count)"
  end_test
}

# A fresh start: the box shows with Close focused; KEY closes it, exit status 0.
closing_start() { # NAME SCR KEY ARGS...
  local name=$1 scr=$2 key=$3
  shift 3
  begin "$name"
  saver_start "$scr" "$@"
  if ! wait_box; then
    TEST_PROBLEMS+=("no About box within 30 s")
    end_test
    saver_stop
    return
  fi
  expect_ok "Close has the focus at open" probe waitfocus "$ID_CLOSE" 5000
  if [[ $scr == "$SCR_NOVERSION" ]]; then
    LAYOUT=$(probe layout)
    local line
    if line=$(child_where text "Version number not available."); then
      expect_sized_and_centred "version label" "$line"
    else
      TEST_PROBLEMS+=("no label \"Version number not available.\" (labels: $(grep -o 'text="[^"]*"' <<< "$LAYOUT" | tr '\n' ' '))")
    fi
  fi
  xdotool key "$key"
  expect_ok "the program ends within 10 s of $key" saver_wait_exit 10
  expect_eq "exit status" 0 "$SAVER_RC"
  expect_ok "no box is left" probe gone 5000
  end_test
  saver_stop
}

# ---- set-up and run -------------------------------------------------------------
echo "== About box end-to-end tests"
build_helpers > "$WORK/build.log" 2>&1 &
BUILD_PID=$!
display_start single || setup_error "no X display"
wine_prefix_create win64 || setup_error "no Wine prefix"
wait "$BUILD_PID" || { cat "$WORK/build.log" >&2; setup_error "the helper programs did not build"; }
LINK_LOG="$WORK/linklog.log"
register_link_handlers || setup_error "could not register the link handlers"

main_start
closing_start "\"/config\": the box opens with Close focused; Enter closes it, exit status 0" "$SCR" Return /config
closing_start "no argument: the box opens with Close focused; Space closes it, exit status 0" "$SCR" space
closing_start "\"/C:45\": the box opens with Close focused; Enter closes it, exit status 0" "$SCR" Return /C:45
closing_start "no version resource: \"Version number not available.\" sized and centred; Space closes" \
  "$SCR_NOVERSION" space /c

echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
