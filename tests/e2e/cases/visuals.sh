# shellcheck shell=bash
# The X11 saver on displays of other colour depths: it paints correctly on every
# true-colour visual (16, 24 and 30 bits) and refuses a palette display with a
# reason, before it shows or grabs anything.

# private_display DEPTH: an Xvfb of the case's own at DEPTH bits, 640x480; the
# rest of the case talks to it.
private_display() {
  local depth=$1 n
  for ((n = 40; n < 80; n++)); do
    [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break
  done
  Xvfb ":$n" -screen 0 "640x480x$depth" -nolisten tcp > "$T/xvfb.log" 2>&1 &
  e2e_track "$!"
  export DISPLAY=:$n
  wait_until 15 xprobe focus > /dev/null 2>&1 || fail "no Xvfb at depth $depth: $(cat "$T/xvfb.log")"
}

# png_size FILE: "WIDTHxHEIGHT" from the PNG header.
png_size() {
  local words
  read -r -a words <<< "$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((words[0] << 24) | (words[1] << 16) | (words[2] << 8) | words[3]))x$(((words[4] << 24) | (words[5] << 16) | (words[6] << 8) | words[7]))"
}

# case_depth_paints DEPTH: the window paints, and Space keeps the whole picture
# (the probe's colour checks speak 24-bit pixels only, so the start from the
# screen is checked at 24 bits by the other cases).
case_depth_paints() {
  private_display "$1"
  saver_show 1
  local picture
  type_key space
  expect_ended 0 "Space"
  picture=$(sed -n 's/^Pic saved as //p' "$T/out")
  [[ -f $picture ]] || fail "no picture: $(cat "$T/out") $(cat "$T/err")"
  [[ $(png_size "$picture") == 640x480 ]] || fail "the picture is $(png_size "$picture"), not 640x480"
  note "ok: $1 bits: painted, saved 640x480"
}

case_palette_display_refused() {
  private_display 8
  saver_run /s
  ((STATUS == 1)) || fail "exit $STATUS on a palette display; stderr: $(cat "$T/err")"
  grep -q "^parqueta: cannot paint on this display: .*palette" "$T/err" || fail "stderr: $(cat "$T/err")"
  [[ -z $(saver_windows) ]] || fail "windows left: $(saver_windows)"
}

e2e_case --on x11 depth16_paints case_depth_paints 16
e2e_case --on x11 depth30_paints case_depth_paints 30
e2e_case --on x11 palette_display_refused case_palette_display_refused
