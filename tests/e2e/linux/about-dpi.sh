#!/usr/bin/env bash
# End-to-end tests of the Linux About box's resolution, its labels' ink and its
# ending on signals, on a real X server (Xvfb, on a free display number of its
# own).
#
#   tests/e2e/linux/about-dpi.sh PATH_TO_PARQUETA
#
# - At Xft.dpi 192 (set with xrdb -merge, as desktops publish it) the box and
#   every control in it are twice the size they are at 96, and the sample
#   picture is the 96 dpi one drawn twice as large, smoothly; with no Xft.dpi,
#   the screen's physical size decides.
# - With a credit face whose glyphs lean past their advance (a private
#   fontconfig file slants "Comic Sans MS"), the credit line's ink reaches past
#   where the upright line's advance ends and stays inside its label's window:
#   nothing of it is cut off.
# - SIGTERM, SIGINT and SIGHUP end the box with status 0.
#
# Needs root or the packages already installed (see ensure_tools). Every wait
# is a bounded poll. One line per test, PASS or FAIL; the last line is
# "N passed, M failed"; the exit status is 1 when a test failed, 2 on a usage
# or set-up error. PARQUETA_E2E_KEEP=1 keeps the temporary folder.
set -uo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$HERE/../../.." && pwd)

if (($# != 1)) || [[ ! -x $1 ]]; then
  echo "usage: $0 PATH_TO_PARQUETA" >&2
  exit 2
fi
PARQUETA=$(readlink -f "$1")

# Seconds to wait for something that should happen (a window, an exit).
WAIT=${PARQUETA_E2E_WAIT:-10}
# The screen is large enough for the box at 192 dpi (874 x 1232).
SCREEN_SIZE=2048x1536
CREAM='#FFFBF0'

ensure_tools() {
  local missing=() tool pkg
  local -A packages=(
    [Xvfb]=xvfb [xrdb]=x11-xserver-utils [xwininfo]=x11-utils [xdpyinfo]=x11-utils
    [convert]=imagemagick [import]=imagemagick [compare]=imagemagick [timeout]=coreutils
  )
  for tool in "${!packages[@]}"; do
    command -v "$tool" > /dev/null && continue
    pkg=${packages[$tool]}
    [[ " ${missing[*]} " == *" $pkg "* ]] || missing+=("$pkg")
  done
  ((${#missing[@]} == 0)) && return 0
  # shellcheck source=scripts/lib/deps.sh
  source "$REPO/scripts/lib/deps.sh"
  ensure_packages "${missing[@]}"
}

WORK=""
XVFB_PID=""
BOX_PID=""

stop_box() {
  [[ -n $BOX_PID ]] || return 0
  kill -KILL "$BOX_PID" 2> /dev/null
  wait "$BOX_PID" 2> /dev/null
  BOX_PID=""
}

stop_display() {
  [[ -n $XVFB_PID ]] || return 0
  kill -TERM "$XVFB_PID" 2> /dev/null
  wait "$XVFB_PID" 2> /dev/null
  XVFB_PID=""
}

cleanup() {
  local status=$?
  stop_box
  stop_display
  if [[ -n $WORK && -d $WORK ]]; then
    if [[ ${PARQUETA_E2E_KEEP:-0} == 1 ]]; then echo "kept $WORK" >&2; else rm -rf "$WORK"; fi
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# wait_until SECONDS COMMAND...: polls every 50 ms.
wait_until() {
  local limit=$(($1 * 20)) i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.05
  done
  "$@"
}

display_ready() { xdpyinfo > /dev/null 2>&1; }

# start_display [XVFB OPTIONS...]: a fresh Xvfb on the first free display number
# from 70 up. -noreset keeps the resources xrdb puts on the root window after
# xrdb disconnects.
start_display() {
  stop_display
  local number
  for ((number = 70; number < 170; number++)); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    Xvfb ":$number" -screen 0 "${SCREEN_SIZE}x24" -nolisten tcp -noreset "$@" > "$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$number"
    if wait_until "$WAIT" display_ready; then return 0; fi
    stop_display  # lost a race for the number, or could not start: the next one
  done
  echo "about-dpi: cannot start Xvfb: $(cat "$WORK/xvfb.log")" >&2
  exit 2
}

about_window() { xwininfo -root -children 2> /dev/null | awk '/"Parqueta Screensaver"/ {print $1; exit}'; }
has_about_window() { [[ -n $(about_window) ]]; }
box_gone() { ! kill -0 "$BOX_PID" 2> /dev/null; }

# start_box: the About box with every signal at its default action (a
# background job of a script would otherwise start with SIGINT ignored); BOX is
# its top-level window once it is mapped and drawn.
start_box() {
  env --default-signal=INT,TERM,HUP "$PARQUETA" /c > "$WORK/box.out" 2> "$WORK/box.err" &
  BOX_PID=$!
  wait_until "$WAIT" has_about_window || return 1
  BOX=$(about_window)
  # Drawn once the window is viewable and the server has handled its requests.
  wait_until "$WAIT" box_viewable
}
box_viewable() { xwininfo -id "$BOX" 2> /dev/null | grep -q 'Map State: IsViewable'; }

# geometry NAME: "width height left top" of the box's child of that class, or
# of the box itself for "box", in root coordinates.
geometry() {
  if [[ $1 == box ]]; then
    xwininfo -id "$BOX" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h, x, y}'
    return
  fi
  xwininfo -id "$BOX" -tree | awk -v n="(\"$1\"" 'index($0, n) {
    for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/) { split($i, a, /[x+]/); w = a[1]; h = a[2] }
    split($NF, b, "+"); print w, h, b[2], b[3]; exit }'
}

# close_box: ends the box and waits for it.
close_box() {
  kill -TERM "$BOX_PID" 2> /dev/null
  wait_until "$WAIT" box_gone
  stop_box
}

# ---- bookkeeping -------------------------------------------------------------

PASSED=0
FAILED=0
PROBLEMS=()

problem() { PROBLEMS+=("$*"); }

# run_test NAME FUNCTION: runs one test; it passes when it noted no problem.
run_test() {
  local name=$1
  PROBLEMS=()
  "$2"
  stop_box
  if ((${#PROBLEMS[@]} == 0)); then
    PASSED=$((PASSED + 1))
    echo "PASS $name"
  else
    FAILED=$((FAILED + 1))
    echo "FAIL $name"
    local line
    for line in "${PROBLEMS[@]}"; do echo "     $line"; done
  fi
}

set_xft_dpi() { printf 'Xft.dpi: %s\n' "$1" | xrdb -nocpp -merge; }

# ---- resolution --------------------------------------------------------------

CONTROLS=(Image1 Label1 Label2 LabelCopyright LabelVersionMessage LabelContact EditEmail EditWeb ButtonClose)
# Controls whose size the design fixes; the others are as large as their text
# in a font of twice the pixel size, which is twice as large give or take the
# glyphs' rounding.
FIXED_SIZE=" Image1 ButtonClose "

# layout FILE: the box's and every control's geometry, one per line.
layout() {
  local name
  {
    echo "box $(geometry box)"
    for name in "${CONTROLS[@]}"; do echo "$name $(geometry "$name")"; done
  } > "$1"
}

# snap_image FILE: the sample picture as it is on the screen.
snap_image() {
  local w h x y
  read -r w h x y <<< "$(geometry Image1)"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
}

test_twice_the_size_at_192() {
  start_display
  set_xft_dpi 96
  start_box || { problem "no About box at 96 dpi: $(cat "$WORK/box.err")"; return; }
  layout "$WORK/at96"
  snap_image "$WORK/image96.png"
  close_box
  set_xft_dpi 192
  start_box || { problem "no About box at 192 dpi: $(cat "$WORK/box.err")"; return; }
  layout "$WORK/at192"
  snap_image "$WORK/image192.png"
  close_box

  local box96 box192
  box96=$(awk '$1 == "box" {print $2 "x" $3}' "$WORK/at96")
  box192=$(awk '$1 == "box" {print $2 "x" $3}' "$WORK/at192")
  [[ $box96 == 437x616 ]] || problem "at 96 dpi the box is $box96, not 437x616"
  [[ $box192 == 874x1232 ]] || problem "at 192 dpi the box is $box192, not 874x1232"
  echo "     box: $box96 at 96 dpi, $box192 at 192 dpi"

  local name w1 h1 x1 y1 w2 h2 x2 y2 b96x b96y b192x b192y
  read -r _ _ b96x b96y <<< "$(geometry_of box "$WORK/at96")"
  read -r _ _ b192x b192y <<< "$(geometry_of box "$WORK/at192")"
  for name in "${CONTROLS[@]}"; do
    read -r w1 h1 x1 y1 <<< "$(geometry_of "$name" "$WORK/at96")"
    read -r w2 h2 x2 y2 <<< "$(geometry_of "$name" "$WORK/at192")"
    [[ -n $w1 && -n $w2 ]] || { problem "no $name"; continue; }
    # Relative to the box. Every control is centred: twice as far from the
    # left edge, give or take the half pixel of its width's rounding.
    x1=$((x1 - b96x)); y1=$((y1 - b96y)); x2=$((x2 - b192x)); y2=$((y2 - b192y))
    ((y2 == 2 * y1)) || problem "$name top: $y1 at 96 dpi, $y2 at 192, not twice"
    (((2 * x2 + w2) - 2 * (2 * x1 + w1) >= -2 && (2 * x2 + w2) - 2 * (2 * x1 + w1) <= 2)) ||
      problem "$name: centre at $x1 + $w1 / 2 at 96 dpi, $x2 + $w2 / 2 at 192, not twice"
    if [[ $FIXED_SIZE == *" $name "* ]]; then
      ((w2 == 2 * w1 && h2 == 2 * h1)) || problem "$name: ${w1}x$h1 at 96 dpi, ${w2}x$h2 at 192, not twice"
    else
      # Text in a font of twice the pixel size: within 5 % of twice.
      ((w2 * 100 >= 2 * w1 * 95 && w2 * 100 <= 2 * w1 * 105 && h2 * 100 >= 2 * h1 * 90 && h2 * 100 <= 2 * h1 * 110)) ||
        problem "$name: ${w1}x$h1 at 96 dpi, ${w2}x$h2 at 192, not about twice"
    fi
  done

  # The picture at 192 dpi is the 96 dpi one drawn twice as large, smoothly:
  # close to it scaled up, and with colours in between (not pixels repeated).
  local error colours96 colours192
  convert "$WORK/image96.png" -filter Triangle -resize 200% "$WORK/image96x2.png"
  error=$(compare -metric RMSE "$WORK/image192.png" "$WORK/image96x2.png" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  awk -v e="${error:-1}" 'BEGIN {exit !(e < 0.08)}' || problem "the picture at 192 dpi is not the one at 96 scaled (RMSE ${error:-?})"
  colours96=$(convert "$WORK/image96.png" -format %k info:)
  colours192=$(convert "$WORK/image192.png" -format %k info:)
  ((colours192 > colours96)) ||
    problem "the picture at 192 dpi has $colours192 colours, the one at 96 has $colours96: not smoothed"
  echo "     picture: RMSE ${error:-?} against the 96 dpi one scaled, $colours96 -> $colours192 colours"
}

# geometry_of NAME FILE: a line of a layout file.
geometry_of() { awk -v n="$1" '$1 == n {print $2, $3, $4, $5}' "$2"; }

test_physical_size_without_xft_dpi() {
  local dpi expected box
  for dpi in 96 192; do
    start_display -dpi "$dpi"
    start_box || { problem "no About box on a $dpi dpi screen: $(cat "$WORK/box.err")"; return; }
    box=$(geometry box | awk '{print $1 "x" $2}')
    close_box
    expected=$([[ $dpi == 96 ]] && echo 437x616 || echo 874x1232)
    [[ $box == "$expected" ]] || problem "on a screen of $dpi dpi with no Xft.dpi the box is $box, not $expected"
  done
}

# ---- the credit line's ink -----------------------------------------------------

# credit_ink FONTCONFIG_FILE: "inkLeft inkRight labelLeft labelRight" in root
# columns (rights exclusive) for the credit line drawn with that fontconfig
# set-up: the ink is every column of the label's row band, across the whole
# box, that is not cream.
credit_ink() {
  FONTCONFIG_FILE=$1 start_box || return 1
  local w h x y bw bx trim
  read -r w h x y <<< "$(geometry Label2)"
  read -r bw _ bx _ <<< "$(geometry box)"
  import -window root -crop "${bw}x${h}+${bx}+${y}" +repage "$WORK/credit.png"
  close_box
  # The box round everything not cream (the border makes the corners cream), "WxH+X+Y".
  trim=$(convert "$WORK/credit.png" -bordercolor "$CREAM" -border 1 -fuzz 8% -format '%@' info:)
  [[ $trim =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local left=$((bx + BASH_REMATCH[3] - 1))
  echo "$left $((left + BASH_REMATCH[1])) $x $((x + w))"
}

test_credit_ink_is_not_cut() {
  start_display
  set_xft_dpi 96
  cat > "$WORK/slant.conf" << 'EOF_CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">/etc/fonts/fonts.conf</include>
  <!-- The credit's face slanted far, as script faces lean: the last glyph's
       top reaches well past its advance. The advance itself is unchanged. -->
  <match target="font">
    <test target="pattern" name="family"><string>Comic Sans MS</string></test>
    <edit name="matrix" mode="assign">
      <matrix><double>1</double><double>0.5</double><double>0</double><double>1</double></matrix>
    </edit>
  </match>
</fontconfig>
EOF_CONF
  local upright slanted
  upright=$(credit_ink /etc/fonts/fonts.conf) || { problem "no credit line drawn upright: $(cat "$WORK/box.err")"; return; }
  slanted=$(credit_ink "$WORK/slant.conf") || { problem "no credit line drawn slanted: $(cat "$WORK/box.err")"; return; }
  local uInkLeft uInkRight uLeft uRight sInkLeft sInkRight sLeft sRight
  read -r uInkLeft uInkRight uLeft uRight <<< "$upright"
  read -r sInkLeft sInkRight sLeft sRight <<< "$slanted"
  echo "     upright: ink $uInkLeft-$uInkRight in label $uLeft-$uRight; slanted: ink $sInkLeft-$sInkRight in label $sLeft-$sRight"
  # Upright, the ink fits the advance. Slanted by half the height, the line
  # starts where it did (the "P" stands on the baseline) but its last "o"
  # leans several pixels further right: unless it is cut off, the slanted ink
  # is that much wider.
  ((uInkRight <= uRight && uInkLeft >= uLeft)) || problem "the upright credit's ink $uInkLeft-$uInkRight is outside its label $uLeft-$uRight"
  ((sInkRight - sInkLeft >= uInkRight - uInkLeft + 3)) ||
    problem "the slanted credit's ink is $((sInkRight - sInkLeft)) px wide, the upright one's $((uInkRight - uInkLeft)): the leaning last glyph is cut off"
  ((sInkRight <= sRight && sInkLeft >= sLeft)) ||
    problem "the slanted credit's ink $sInkLeft-$sInkRight is not inside its label's window $sLeft-$sRight"
}

# ---- signals -----------------------------------------------------------------

test_signals_end_it_with_0() {
  start_display
  local signal status
  for signal in TERM INT HUP; do
    start_box || { problem "no About box for SIG$signal: $(cat "$WORK/box.err")"; continue; }
    kill -s "$signal" "$BOX_PID"
    if ! wait_until "$WAIT" box_gone; then
      problem "SIG$signal did not end the box within $WAIT s"
      continue
    fi
    wait "$BOX_PID"
    status=$?
    BOX_PID=""
    ((status == 0)) || problem "SIG$signal ended the box with status $status, not 0"
    wait_until "$WAIT" bash -c '! xwininfo -root -children | grep -q "\"Parqueta Screensaver\""' ||
      problem "the box's window is still there after SIG$signal"
  done
}

# ---- main ----------------------------------------------------------------------

ensure_tools || exit 2
WORK=$(mktemp -d /tmp/parqueta-about-dpi.XXXXXX)
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset XSCREENSAVER_WINDOW

run_test twice_the_size_at_192_dpi test_twice_the_size_at_192
run_test physical_size_without_xft_dpi test_physical_size_without_xft_dpi
run_test credit_ink_is_not_cut test_credit_ink_is_not_cut
run_test signals_end_it_with_0 test_signals_end_it_with_0

stop_display
echo "$PASSED passed, $FAILED failed"
((FAILED == 0))
