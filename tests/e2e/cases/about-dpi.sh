# shellcheck shell=bash
# The Linux About box's resolution, its labels' ink and its ending on
# signals, each case on an Xvfb of its own (a screen large enough for the box
# at 192 dpi, and a physical size set with -dpi).
# - At Xft.dpi 192 (set with xrdb -merge, as desktops publish it) the box and
#   every control in it are twice the size they are at 96, and the sample
#   picture is the 96 dpi one drawn twice as large, smoothly; with no Xft.dpi,
#   the screen's physical size decides.
# - With a credit face whose glyphs lean past their advance (a private
#   fontconfig file slants "Comic Sans MS"), the credit line's ink reaches past
#   where the upright line's advance ends and stays inside its label's window:
#   nothing of it is cut off.
# - SIGTERM, SIGINT and SIGHUP end the box with status 0.
# Each case lists every problem it finds before it fails.

# The screen is large enough for the box at 192 dpi (874 x 1232).
DPI_SCREEN_SIZE=2048x1536
DPI_CREAM='#FFFBF0'
XVFB_PID=""
BOX_PID=""

dpi_stop_box() {
  [[ -n $BOX_PID ]] || return 0
  kill -KILL "$BOX_PID" 2> /dev/null
  wait "$BOX_PID" 2> /dev/null
  BOX_PID=""
}

dpi_stop_display() {
  [[ -n $XVFB_PID ]] || return 0
  kill -TERM "$XVFB_PID" 2> /dev/null
  wait "$XVFB_PID" 2> /dev/null
  XVFB_PID=""
}

dpi_display_ready() { xdpyinfo > /dev/null 2>&1; }

# dpi_start_display [XVFB OPTIONS...]: a fresh Xvfb on the first free display number
# from 70 up. -noreset keeps the resources xrdb puts on the root window after
# xrdb disconnects.
dpi_start_display() {
  dpi_stop_display
  local number
  for ((number = 70; number < 170; number++)); do
    [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]] && continue
    Xvfb ":$number" -screen 0 "${DPI_SCREEN_SIZE}x24" -nolisten tcp -noreset "$@" > "$T/xvfb.log" 2>&1 &
    XVFB_PID=$!
    e2e_track "$XVFB_PID"
    export DISPLAY=":$number"
    if wait_until "$E2E_WAIT" dpi_display_ready; then return 0; fi
    dpi_stop_display  # lost a race for the number, or could not start: the next one
  done
  fail "cannot start Xvfb: $(cat "$T/xvfb.log")"
}

dpi_box_gone() { ! kill -0 "$BOX_PID" 2> /dev/null; }

# dpi_start_box: the About box with every signal at its default action (a
# background job of a script would otherwise start with SIGINT ignored); BOX is
# its top-level window once it is mapped and drawn.
dpi_start_box() {
  env --default-signal=INT,TERM,HUP "$E2E_PARQUETA" /c > "$T/box.out" 2> "$T/box.err" &
  BOX_PID=$!
  e2e_track "$BOX_PID"
  wait_until "$E2E_WAIT" has_about_window || return 1
  BOX=$(about_window)
  # Drawn once the window is viewable and the server has handled its requests.
  wait_until "$E2E_WAIT" dpi_box_viewable
}
dpi_box_viewable() { xwininfo -id "$BOX" 2> /dev/null | grep -q 'Map State: IsViewable'; }

# dpi_geometry NAME: "width height left top" of the box's child of that class, or
# of the box itself for "box", in root coordinates.
dpi_geometry() {
  if [[ $1 == box ]]; then
    xwininfo -id "$BOX" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
      /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print w, h, x, y}'
    return
  fi
  xwininfo -id "$BOX" -tree | awk -v n="(\"$1\"" 'index($0, n) {
    for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+$/) { split($i, a, /[x+]/); w = a[1]; h = a[2] }
    split($NF, b, "+"); print w, h, b[2], b[3]; exit }'
}

# dpi_close_box: ends the box and waits for it.
dpi_close_box() {
  kill -TERM "$BOX_PID" 2> /dev/null
  wait_until "$E2E_WAIT" dpi_box_gone
  dpi_stop_box
}

dpi_set_xft_dpi() { printf 'Xft.dpi: %s\n' "$1" | xrdb -nocpp -merge; }

DPI_CONTROLS=(Image1 Label1 Label2 LabelCopyright LabelVersionMessage LabelContact EditEmail EditWeb ButtonClose)
# Controls whose size the design fixes; the others are as large as their text
# in a font of twice the pixel size, which is twice as large give or take the
# glyphs' rounding.
DPI_FIXED_SIZE=" Image1 ButtonClose "

# dpi_layout FILE: the box's and every control's geometry, one per line.
dpi_layout() {
  local name
  {
    echo "box $(dpi_geometry box)"
    for name in "${DPI_CONTROLS[@]}"; do echo "$name $(dpi_geometry "$name")"; done
  } > "$1"
}

# dpi_snap_image FILE: the sample picture as it is on the screen.
dpi_snap_image() {
  local w h x y
  read -r w h x y <<< "$(dpi_geometry Image1)"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$1"
}

case_twice_the_size_at_192() {
  dpi_start_display
  dpi_set_xft_dpi 96
  dpi_start_box || { problem "no About box at 96 dpi: $(cat "$T/box.err")"; return; }
  dpi_layout "$T/at96"
  dpi_snap_image "$T/image96.png"
  dpi_close_box
  dpi_set_xft_dpi 192
  dpi_start_box || { problem "no About box at 192 dpi: $(cat "$T/box.err")"; return; }
  dpi_layout "$T/at192"
  dpi_snap_image "$T/image192.png"
  dpi_close_box

  local box96 box192
  box96=$(awk '$1 == "box" {print $2 "x" $3}' "$T/at96")
  box192=$(awk '$1 == "box" {print $2 "x" $3}' "$T/at192")
  [[ $box96 == 437x616 ]] || problem "at 96 dpi the box is $box96, not 437x616"
  [[ $box192 == 874x1232 ]] || problem "at 192 dpi the box is $box192, not 874x1232"
  note "box: $box96 at 96 dpi, $box192 at 192 dpi"

  local name w1 h1 x1 y1 w2 h2 x2 y2 b96x b96y b192x b192y
  read -r _ _ b96x b96y <<< "$(dpi_geometry_of box "$T/at96")"
  read -r _ _ b192x b192y <<< "$(dpi_geometry_of box "$T/at192")"
  for name in "${DPI_CONTROLS[@]}"; do
    read -r w1 h1 x1 y1 <<< "$(dpi_geometry_of "$name" "$T/at96")"
    read -r w2 h2 x2 y2 <<< "$(dpi_geometry_of "$name" "$T/at192")"
    [[ -n $w1 && -n $w2 ]] || { problem "no $name"; continue; }
    # Relative to the box. Every control is centred: twice as far from the
    # left edge, give or take the half pixel of its width's rounding.
    x1=$((x1 - b96x)); y1=$((y1 - b96y)); x2=$((x2 - b192x)); y2=$((y2 - b192y))
    ((y2 == 2 * y1)) || problem "$name top: $y1 at 96 dpi, $y2 at 192, not twice"
    (((2 * x2 + w2) - 2 * (2 * x1 + w1) >= -2 && (2 * x2 + w2) - 2 * (2 * x1 + w1) <= 2)) ||
      problem "$name: centre at $x1 + $w1 / 2 at 96 dpi, $x2 + $w2 / 2 at 192, not twice"
    if [[ $DPI_FIXED_SIZE == *" $name "* ]]; then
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
  convert "$T/image96.png" -filter Triangle -resize 200% "$T/image96x2.png"
  error=$(compare -metric RMSE "$T/image192.png" "$T/image96x2.png" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  awk -v e="${error:-1}" 'BEGIN {exit !(e < 0.08)}' || problem "the picture at 192 dpi is not the one at 96 scaled (RMSE ${error:-?})"
  colours96=$(convert "$T/image96.png" -format %k info:)
  colours192=$(convert "$T/image192.png" -format %k info:)
  ((colours192 > colours96)) ||
    problem "the picture at 192 dpi has $colours192 colours, the one at 96 has $colours96: not smoothed"
  note "picture: RMSE ${error:-?} against the 96 dpi one scaled, $colours96 -> $colours192 colours"
  no_problems
}

# dpi_geometry_of NAME FILE: a line of a layout file.
dpi_geometry_of() { awk -v n="$1" '$1 == n {print $2, $3, $4, $5}' "$2"; }

case_physical_size_without_xft_dpi() {
  local dpi expected box
  for dpi in 96 192; do
    dpi_start_display -dpi "$dpi"
    dpi_start_box || { problem "no About box on a $dpi dpi screen: $(cat "$T/box.err")"; return; }
    box=$(dpi_geometry box | awk '{print $1 "x" $2}')
    dpi_close_box
    expected=$([[ $dpi == 96 ]] && echo 437x616 || echo 874x1232)
    [[ $box == "$expected" ]] || problem "on a screen of $dpi dpi with no Xft.dpi the box is $box, not $expected"
  done
  no_problems
}

# dpi_credit_ink FONTCONFIG_FILE: "inkLeft inkRight labelLeft labelRight" in root
# columns (rights exclusive) for the credit line drawn with that fontconfig
# set-up: the ink is every column of the label's row band, across the whole
# box, that is not cream.
dpi_credit_ink() {
  FONTCONFIG_FILE=$1 dpi_start_box || return 1
  local w h x y bw bx trim
  read -r w h x y <<< "$(dpi_geometry Label2)"
  read -r bw _ bx _ <<< "$(dpi_geometry box)"
  import -window root -crop "${bw}x${h}+${bx}+${y}" +repage "$T/credit.png"
  dpi_close_box
  # The box round everything not cream (the border makes the corners cream), "WxH+X+Y".
  trim=$(convert "$T/credit.png" -bordercolor "$DPI_CREAM" -border 1 -fuzz 8% -format '%@' info:)
  [[ $trim =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  local left=$((bx + BASH_REMATCH[3] - 1))
  echo "$left $((left + BASH_REMATCH[1])) $x $((x + w))"
}

case_credit_ink_is_not_cut() {
  dpi_start_display
  dpi_set_xft_dpi 96
  cat > "$T/slant.conf" << 'EOF_CONF'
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
  upright=$(dpi_credit_ink /etc/fonts/fonts.conf) || { problem "no credit line drawn upright: $(cat "$T/box.err")"; return; }
  slanted=$(dpi_credit_ink "$T/slant.conf") || { problem "no credit line drawn slanted: $(cat "$T/box.err")"; return; }
  local uInkLeft uInkRight uLeft uRight sInkLeft sInkRight sLeft sRight
  read -r uInkLeft uInkRight uLeft uRight <<< "$upright"
  read -r sInkLeft sInkRight sLeft sRight <<< "$slanted"
  note "upright: ink $uInkLeft-$uInkRight in label $uLeft-$uRight; slanted: ink $sInkLeft-$sInkRight in label $sLeft-$sRight"
  # Upright, the ink fits the advance. Slanted by half the height, the line
  # starts where it did (the "P" stands on the baseline) but its last "o"
  # leans several pixels further right: unless it is cut off, the slanted ink
  # is that much wider.
  ((uInkRight <= uRight && uInkLeft >= uLeft)) || problem "the upright credit's ink $uInkLeft-$uInkRight is outside its label $uLeft-$uRight"
  ((sInkRight - sInkLeft >= uInkRight - uInkLeft + 3)) ||
    problem "the slanted credit's ink is $((sInkRight - sInkLeft)) px wide, the upright one's $((uInkRight - uInkLeft)): the leaning last glyph is cut off"
  ((sInkRight <= sRight && sInkLeft >= sLeft)) ||
    problem "the slanted credit's ink $sInkLeft-$sInkRight is not inside its label's window $sLeft-$sRight"
  no_problems
}

case_signals_end_it_with_0() {
  dpi_start_display
  local signal status
  for signal in TERM INT HUP; do
    dpi_start_box || { problem "no About box for SIG$signal: $(cat "$T/box.err")"; continue; }
    kill -s "$signal" "$BOX_PID"
    if ! wait_until "$E2E_WAIT" dpi_box_gone; then
      problem "SIG$signal did not end the box within $E2E_WAIT s"
      continue
    fi
    wait "$BOX_PID"
    status=$?
    BOX_PID=""
    ((status == 0)) || problem "SIG$signal ended the box with status $status, not 0"
    wait_until "$E2E_WAIT" bash -c '! xwininfo -root -children | grep -q "\"Parqueta Screensaver\""' ||
      problem "the box's window is still there after SIG$signal"
  done
  no_problems
}

e2e_case --on x11 about_twice_the_size_at_192_dpi case_twice_the_size_at_192
e2e_case --on x11 about_physical_size_without_xft_dpi case_physical_size_without_xft_dpi
e2e_case --on x11 about_credit_ink_is_not_cut case_credit_ink_is_not_cut
e2e_case --on x11 about_signals_end_it_with_0 case_signals_end_it_with_0
