# shellcheck shell=bash
# The Windows About box at the display's resolution: Wine's LogPixels setting
# (read when Wine's server starts) stands for the monitor's. At 144 and 192
# dpi the box, its fonts, controls and picture are 1.5 and 2 times their size
# at 96, the text still fits its controls and the links still open; on a
# monitor shorter than the box, the box is cut to the work area, the panel
# scrolls, and the control the keyboard moves to comes into view.

# wine_dpi DPI: Wine's programs run at DPI from now on (the setting is read when
# Wine's server starts).
wine_dpi() {
  wine_timed 30 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f > /dev/null 2>&1 ||
    fail "could not set LogPixels to $1"
  wine_server_restart
}
# The setting of every other case, however this one ended.
wine_dpi_restore() { wine_dpi 96 > /dev/null 2>&1 || true; }

# round(design * dpi / 96), halves up: the box's own scaling.
dpi_scaled() { echo $(((2 * $1 * $2 + 96) / 192)); }

# dpi_field FILE NAME KEY: a field of the box's ("box") or a control's line.
dpi_field() {
  local line
  if [[ $2 == box ]]; then
    line=$(grep '^box ' "$1")
  else
    line=$(grep "^child .*$2" "$1" | head -n 1)
  fi
  about_field "$line" "$3"
}

# The controls by what tells them apart in aboutprobe's layout.
declare -A DPI_WIN_CONTROLS=(
  [Image1]='kind=bitmap'
  [Label1]='text="Parqueta Studio Screensavers"'
  [Label2]='text="Parqueta by Parqueta Studio"'
  [LabelCopyright]='text="Copyright'
  [LabelVersionMessage]='text="Version'
  [LabelContact]='text="You can email'
  [EditEmail]='id=101 '
  [EditWeb]='id=102 '
  [ButtonClose]='id=103 '
)

dpi_links_opened() { [[ $(count_lines "$(opened_links)") -eq $1 ]]; }

# dpi_about_at DPI FILE: the box's layout at DPI, kept in FILE; a click on
# each link opens it; Close ends the box.
dpi_about_at() {
  local dpi=$1 file=$2
  wine_dpi "$dpi"
  : > "$LINK_LOG"
  about_start /c
  about_layout > "$file" || fail "no layout at $dpi dpi"
  # The box as it shows, kept as $T/about-DPIdpi.png (run.sh --keep; the
  # screenshots in docs/ are made that way).
  local l t r b
  IFS=, read -r l t r b <<< "$(dpi_field "$file" box outer)"
  screenshot "$T/screen.png" && convert_ "$T/screen.png" -crop "$((r - l))x$((b - t))+$l+$t" +repage "$T/about-${dpi}dpi.png"
  rm -f "$T/screen.png"
  if ((dpi != 96)); then
    about_click EditEmail
    wait_until "$E2E_WAIT" dpi_links_opened 1 || problem "at $dpi dpi a click on the mail link opened: $(opened_links)"
    about_click EditWeb
    wait_until "$E2E_WAIT" dpi_links_opened 2 || problem "at $dpi dpi a click on the web link opened: $(opened_links)"
    [[ $(opened_links) == "$MAIL_LINK"$'\n'"$WEB_LINK" ]] || problem "at $dpi dpi the links opened: $(opened_links)"
  fi
  about_click ButtonClose
  expect_ended 0 "a click on Close at $dpi dpi"
}

case_about_scales_with_the_dpi() {
  trap wine_dpi_restore EXIT
  dpi_about_at 96 "$T/at96"
  local dpi
  for dpi in 144 192; do
    dpi_about_at "$dpi" "$T/at$dpi"
    dpi_compare "$dpi" "$T/at96" "$T/at$dpi"
  done
  no_problems
}

# dpi_compare DPI AT96 ATDPI: the layout at DPI is the one at 96 scaled.
dpi_compare() {
  local dpi=$1 at96=$2 at=$3 name
  local cw ch w96 h96 w h l t r b line96 line
  local cw96 ch96
  IFS=x read -r w96 h96 <<< "$(dpi_field "$at96" box outersize)"
  IFS=x read -r w h <<< "$(dpi_field "$at" box outersize)"
  IFS=x read -r cw96 ch96 <<< "$(dpi_field "$at96" box client)"
  IFS=x read -r cw ch <<< "$(dpi_field "$at" box client)"
  # The client area scales; the frame around it is the resolution's own,
  # which does not grow in step.
  ((cw == $(dpi_scaled 437 "$dpi"))) || problem "at $dpi dpi the client area is $cw wide, not $(dpi_scaled 437 "$dpi")"
  ((ch == $(dpi_scaled "$ch96" "$dpi"))) || problem "at $dpi dpi the client area is $ch high, not $(dpi_scaled "$ch96" "$dpi") (${ch96} at 96)"
  note "$dpi dpi: box ${w}x$h (client ${cw}x$ch), at 96 ${w96}x$h96"
  for name in "${!DPI_WIN_CONTROLS[@]}"; do
    line96=$(grep "^child .*${DPI_WIN_CONTROLS[$name]}" "$at96" | head -n 1)
    line=$(grep "^child .*${DPI_WIN_CONTROLS[$name]}" "$at" | head -n 1)
    [[ -n $line96 && -n $line ]] || { problem "no $name at $dpi dpi"; continue; }
    local w1 h1 t1 w2 h2 f1 f2 tw
    IFS=x read -r w1 h1 <<< "$(about_field "$line96" size)"
    IFS=x read -r w2 h2 <<< "$(about_field "$line" size)"
    IFS=, read -r l t r b <<< "$(about_field "$line" rect)"
    IFS=, read -r _ t1 _ _ <<< "$(about_field "$line96" rect)"
    # Centred in the panel, to the pixel of rounding.
    (((2 * l + w2 - cw) >= -1 && (2 * l + w2 - cw) <= 1)) || problem "$name at $dpi dpi is not centred: $l + $w2 in $cw"
    case $name in
      ButtonClose)
        ((w2 == $(dpi_scaled "$w1" "$dpi") && h2 == $(dpi_scaled "$h1" "$dpi"))) ||
          problem "Close at $dpi dpi is ${w2}x$h2, not ${w1}x$h1 scaled"
        # Twice its place at 96 dpi at 192, to the pixel of rounding elsewhere.
        local off=$((t - $(dpi_scaled "$t1" "$dpi")))
        ((off >= -1 && off <= 1)) || problem "Close's top at $dpi dpi is $t, not $(dpi_scaled "$t1" "$dpi")"
        # It keeps its distance from the bottom edge, scaled (to the pixel:
        # its top and height are rounded apart).
        local gap=$((ch - b - $(dpi_scaled 16 "$dpi")))
        ((gap >= -1 && gap <= 1)) || problem "Close at $dpi dpi is $((ch - b)) px above the bottom, not $(dpi_scaled 16 "$dpi")"
        ;;
      Image1)
        ((w2 == $(dpi_scaled "$w1" "$dpi") && h2 == $(dpi_scaled "$h1" "$dpi"))) ||
          problem "the picture at $dpi dpi is ${w2}x$h2, not ${w1}x$h1 scaled"
        [[ $(about_field "$line" bitmap) == "${w2}x$h2" ]] ||
          problem "the picture's bitmap at $dpi dpi is $(about_field "$line" bitmap), not ${w2}x$h2"
        ((t == $(dpi_scaled "$t1" "$dpi"))) || problem "the picture's top at $dpi dpi is $t, not $(dpi_scaled "$t1" "$dpi")"
        ;;
      *)
        ((t == $(dpi_scaled "$t1" "$dpi"))) || problem "$name's top at $dpi dpi is $t, not $(dpi_scaled "$t1" "$dpi")"
        f1=$(about_field "$line96" fontheight)
        f2=$(about_field "$line" fontheight)
        ((-f2 == $(dpi_scaled $((-f1)) "$dpi"))) || problem "$name's font at $dpi dpi is $f2 px, not $f1 scaled"
        # Text in a font of the scaled size: within 10 % of the size scaled.
        ((w2 * 96 * 100 >= w1 * dpi * 90 && w2 * 96 * 100 <= w1 * dpi * 110)) ||
          problem "$name at $dpi dpi is $w2 wide, at 96 $w1: not scaled"
        tw=$(about_field "$line" textwidth)
        ((tw <= w2)) || problem "$name's text at $dpi dpi is $tw wide, its control only $w2"
        ;;
    esac
  done
}
e2e_case --on wine --layout large about_scales_with_the_dpi case_about_scales_with_the_dpi

# dpi_in_view NAME: the control is wholly inside the box's client area on the
# screen.
dpi_in_view() {
  local layout line l t r b ox oy cw ch
  layout=$(about_layout)
  line=$(grep "^child .*${DPI_WIN_CONTROLS[$1]}" <<< "$layout" | head -n 1)
  IFS=, read -r l t r b <<< "$(about_field "$line" screen)"
  IFS=, read -r ox oy <<< "$(about_field "$(grep '^box ' <<< "$layout")" origin)"
  IFS=x read -r cw ch <<< "$(about_field "$(grep '^box ' <<< "$layout")" client)"
  ((t >= oy && b <= oy + ch && l >= ox && r <= ox + cw))
}

# At 192 dpi on a 1024x768 monitor the box (874 x 1232 at full size) is cut to
# the work area with a scroll bar; it opens at its top; Tab brings each control
# it moves to into view, Close last, and Return there ends it.
case_about_taller_than_the_monitor() {
  trap wine_dpi_restore EXIT
  wine_dpi 192
  about_start /c
  local layout box work l t r b style
  layout=$(about_layout)
  box=$(grep '^box ' <<< "$layout")
  note "$box"
  work=$(probe monitors | awk '$1 == "monitor" && $6 == "primary=1" { sub("work=", "", $5); print $5 }')
  IFS=, read -r l t r b <<< "$(about_field "$box" outer)"
  local wl wt wr wb
  IFS=, read -r wl wt wr wb <<< "$work"
  ((t >= wt && b <= wb && l >= wl && r <= wr)) || fail "the box $l,$t,$r,$b is not inside the work area $work"
  style=$(field "$(probe windows Parqueta.scr | grep "hwnd=$ABOUT ")" style)
  (((style & 0x00200000) != 0)) || fail "the box has no vertical scroll bar (style $style)"
  [[ $(about_field "$(grep "^child .*${DPI_WIN_CONTROLS[ButtonClose]}" <<< "$layout")" size) == 150x50 ]] ||
    fail "Close is not at its full size at 192 dpi"
  dpi_in_view Label1 || fail "the box does not open at its top"
  dpi_in_view ButtonClose && fail "Close is in view although the box is cut"
  local name
  for name in EditEmail EditWeb ButtonClose; do
    type_key Tab
    wait_until "$E2E_WAIT" about_focus_is "$name" || fail "Tab went to $(about_focus), not $name"
    wait_until "$E2E_WAIT" dpi_in_view "$name" || fail "$name has the focus but is out of view"
  done
  type_key Return
  expect_ended 0 "Return on Close"
}
e2e_case --on wine about_taller_than_the_monitor case_about_taller_than_the_monitor

# Moved to a monitor of another resolution (WM_DPICHANGED, sent from inside the
# box's process as Windows would send it): the box is laid out afresh at the
# new resolution where the system suggests, and back at 96 dpi it is the
# 96 dpi box again to the pixel.
case_about_follows_a_dpi_change() {
  trap wine_dpi_restore EXIT
  wine_dpi 96
  about_start /c
  about_layout > "$T/at96" || fail "no layout"
  aboutprobe dpichanged 192 > /dev/null || fail "could not send WM_DPICHANGED"
  about_layout > "$T/moved192" || fail "no layout after the change"
  [[ $(dpi_field "$T/moved192" box outer | cut -d, -f1,2) == $(dpi_field "$T/at96" box outer | cut -d, -f1,2) ]] ||
    problem "the box moved from $(dpi_field "$T/at96" box outer) to $(dpi_field "$T/moved192" box outer), not where suggested"
  dpi_compare 192 "$T/at96" "$T/moved192"
  aboutprobe dpichanged 96 > /dev/null || fail "could not send WM_DPICHANGED"
  about_layout > "$T/back96" || fail "no layout after the change back"
  diff <(sed 's/ outer=[^ ]*//' "$T/at96") <(sed 's/ outer=[^ ]*//' "$T/back96") > "$T/back.diff" ||
    problem "back at 96 dpi the box is not as it was: $(cat "$T/back.diff")"
  about_click ButtonClose
  expect_ended 0 "a click on Close"
  no_problems
}
e2e_case --on wine --layout large about_follows_a_dpi_change case_about_follows_a_dpi_change
