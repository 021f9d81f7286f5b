# shellcheck shell=bash
# shellcheck disable=SC2034  # its variables are read by the cases and the other files
# The Wayland driver: the Linux program, parqueta, on a headless sway
# (lib/sway.sh), one for the whole run, its outputs switched with the layouts.
#
# The program runs and is watched as on X11 (its start, end, output and
# snapshots: those verbs are the X11 driver's, sourced below); what differs
# is how it is seen and driven:
#   - A "window" is an output, named as sway names it (HEADLESS-1, ...; the
#     main one is the first). Nothing lets a client list another client's
#     layer surfaces, so the outputs are read back as screenshots (grim -o,
#     in the output's real pixels). Before the program starts, each output
#     is shot as a reference ($T/ref-NAME.ppm). An output shows the saver
#     ("mapped") while its picture keeps changing: the saver paints every
#     40 ms. It shows none ("unmapped") when its picture is the reference
#     again but for at most 1 % of its pixels (sway draws the pointer into
#     the picture, and it may have moved).
#   - Exact cover: the differences from the reference, gathered over a few
#     shots, reach every cell of a 4 x 4 grid over the output and each of its
#     four one-pixel edge lines (covered_output). A surface a pixel short of
#     its output leaves an edge line unchanged; one of the output's logical
#     size on a scale-2 output shows its pixels doubled (real_pixels).
#   - The pointer is a virtual pointer (tools/wlpointer, kept for the whole
#     run so the seat never loses it), in layout coordinates; keys are typed
#     with wtype, which waits 300 ms for the saver's keyboard first.
#   - The layouts are the harness's, with the triple layout's third output at
#     scale 2 (1280 x 960 real pixels for 640 x 480 of layout), and the
#     background is E2E_ROOT_COLOUR (sway's solid-colour background).
# The X server of the run stays up (DISPLAY): the X11 program can be started
# beside the Wayland one (--backend x11).
#
# Set before driver_setup: E2E_PARQUETA, E2E_XPROBE, E2E_BUILD_ROOT.

# shellcheck source=tests/e2e/lib/driver-x11.sh
source "$E2E_DIR/lib/driver-x11.sh"
# shellcheck source=tests/e2e/lib/sway.sh
source "$E2E_DIR/lib/sway.sh"
# shellcheck source=tests/e2e/lib/wlclient.sh
source "$E2E_DIR/lib/wlclient.sh"
E2E_DRIVER=wayland

# Scale of each output per layout (1 where not given).
declare -A WL_SCALES=([triple]="1,1,2")
WL_POINTER_IN=""
WL_POINTER_OUT=""

driver_setup() {
  if [[ ! -x $E2E_PARQUETA ]]; then
    echo "wayland driver: no program at $E2E_PARQUETA" >&2
    return 1
  fi
  E2E_WLPOINTER=${E2E_WLPOINTER:-$E2E_BUILD_ROOT/release/tests/e2e/tools/wlpointer}
  [[ -x $E2E_WLPOINTER ]] || { echo "wayland driver: no wlpointer at $E2E_WLPOINTER" >&2; return 1; }
  [[ -x $E2E_XPROBE ]] || { echo "wayland driver: no xprobe at $E2E_XPROBE" >&2; return 1; }
  local tool
  for tool in sway swaymsg grim wtype foot jq weston setpriv; do
    command -v "$tool" > /dev/null || { echo "wayland driver: no $tool (scripts/lib/deps.sh wayland)" >&2; return 1; }
  done
  # Whatever way the driver's subshell ends, sway goes with it.
  trap 'wl_compositor_stop' EXIT
  wl_compositor_start
}
driver_teardown() { wl_compositor_stop; }

wl_compositor_start() {
  sway_start "$E2E_ROOT_COLOUR" || return 1
  echo "== sway up: $WAYLAND_DISPLAY"
  rm -f "$E2E_WORK/wlpointer.in" "$E2E_WORK/wlpointer.out"
  mkfifo "$E2E_WORK/wlpointer.in" "$E2E_WORK/wlpointer.out" || return 1
  timeout -k 2 3600 "$E2E_WLPOINTER" - < "$E2E_WORK/wlpointer.in" > "$E2E_WORK/wlpointer.out" 2> "$E2E_WORK/wlpointer.err" &
  WL_POINTER_PID=$!
  exec {WL_POINTER_IN}> "$E2E_WORK/wlpointer.in" {WL_POINTER_OUT}< "$E2E_WORK/wlpointer.out"
  pointer_move 500 400 || { echo "wayland driver: the virtual pointer does not work: $(cat "$E2E_WORK/wlpointer.err")" >&2; return 1; }
}

# The pointer's input closes first, then sway goes: a pointer waiting on a
# hung sway ends with its connection.
wl_compositor_stop() {
  if [[ -n $WL_POINTER_IN ]]; then
    exec {WL_POINTER_IN}>&- {WL_POINTER_OUT}<&-
    WL_POINTER_IN=""
    WL_POINTER_OUT=""
  fi
  sway_stop
  [[ -z ${WL_POINTER_PID:-} ]] || wait "$WL_POINTER_PID" 2> /dev/null
  WL_POINTER_PID=""
}

# The harness's layout with this driver's scales, for sway_use.
wl_layout_outputs() {
  local -a scales=() outputs=()
  IFS=, read -r -a scales <<< "${WL_SCALES[$1]:-}"
  local i
  for i in "${!E2E_MONITORS[@]}"; do outputs+=("${E2E_MONITORS[$i]}*${scales[$i]:-1}"); done
  local IFS=,
  echo "${outputs[*]}"
}

WL_LAYOUT=""
driver_layout_changed() {
  WL_LAYOUT=$1
  wl_apply_layout
}

# Sway shows the current layout; restarted when an output is there too many
# (a case added one) or it went away.
wl_apply_layout() {
  local want
  want=$(wl_layout_outputs "$WL_LAYOUT")
  if ! kill -0 "$SWAY_PID" 2> /dev/null || (($(sway_outputs | wc -l) > E2E_MONITOR_COUNT)); then
    wl_compositor_stop
    wl_compositor_start || return 1
  fi
  sway_use "$want" || return 1
  # Output names and their real pixels, in layout order.
  WL_OUTPUTS=()
  WL_PIXELS=()
  local name rect scale w h
  while read -r name rect; do
    scale=${rect#*\*}
    IFS='x+' read -r w h _ <<< "${rect%\**}"
    WL_OUTPUTS+=("$name")
    WL_PIXELS+=("$((w * scale))x$((h * scale))")
  done < <(sway_outputs)
}

# Each case starts on the plain background, nothing else shown, the pointer
# at 500,400.
driver_case_begin() {
  export LINK_LOG=$T/links.log
  sway_msg output '*' bg "#$E2E_ROOT_COLOUR" solid_color > /dev/null || return 1
  pointer_move 500 400 || return 1
  local name
  for name in "${WL_OUTPUTS[@]}"; do
    wait_until "$E2E_WAIT" wl_output_plain "$name" "$E2E_ROOT_COLOUR" || { echo "$name does not show the plain background"; return 1; }
  done
}

# A case that added outputs or broke sway leaves the layout to be made again.
driver_case_end() {
  if ! kill -0 "$SWAY_PID" 2> /dev/null || [[ $(sway_outputs | wc -l) -ne ${#WL_OUTPUTS[@]} ]]; then
    echo "sway's outputs changed: the layout is made again"
    wl_apply_layout
  fi
}

# ---- what the outputs show -------------------------------------------------

# wl_shot NAME FILE: the output's picture, real pixels, as PPM.
wl_shot() { timeout -k 2 20 grim -t ppm -o "$1" "$2"; }

# wl_output_plain NAME RRGGBB: the output shows that colour but for the
# pointer (sway draws it into the output's picture).
wl_output_plain() {
  wl_shot "$1" "$T/plain.ppm" || return 1
  [[ $(convert_ "$T/plain.ppm" -fill black +opaque "#$2" -fill white -opaque "#$2" -format '%[fx:mean>=0.99]' info:) == 1 ]]
}

# wl_references: every output as it is now, before the program shows.
wl_references() {
  local name
  for name in "${WL_OUTPUTS[@]}"; do wl_shot "$name" "$T/ref-$name.ppm" || fail "no screenshot of $name"; done
}

# wl_painting NAME: two shots 60 ms apart differ, and the second differs from
# the reference.
wl_painting() {
  wl_shot "$1" "$T/a-$1.ppm" || return 1
  sleep 0.06
  wl_shot "$1" "$T/b-$1.ppm" || return 1
  ! cmp -s "$T/a-$1.ppm" "$T/b-$1.ppm" && ! cmp -s "$T/b-$1.ppm" "$T/ref-$1.ppm"
}

# wl_shows_reference NAME: the output shows again what it showed before (but
# for the pointer: at most 1 % of its pixels differ).
wl_shows_reference() {
  wl_shot "$1" "$T/c-$1.ppm" || return 1
  [[ $(convert_ "$T/c-$1.ppm" "$T/ref-$1.ppm" -compose difference -composite -colorspace gray -threshold 0 \
    -format '%[fx:mean<=0.01]' info:) == 1 ]]
}

# wl_changes NAME N SECONDS: the output's picture changed N times (each shot
# compared with the one before) within SECONDS.
wl_changes() {
  local name=$1 want=$2 seen=0 deadline
  deadline=$((SECONDS + $3))
  wl_shot "$name" "$T/prev-$name.ppm" || return 1
  while ((seen < want && SECONDS < deadline)); do
    sleep 0.03
    wl_shot "$name" "$T/now-$name.ppm" || return 1
    cmp -s "$T/prev-$name.ppm" "$T/now-$name.ppm" || seen=$((seen + 1))
    mv "$T/now-$name.ppm" "$T/prev-$name.ppm"
  done
  ((seen >= want))
}

# wl_output_index NAME: its place in the layout (0 = the main output).
wl_output_index() {
  local i
  for i in "${!WL_OUTPUTS[@]}"; do [[ ${WL_OUTPUTS[$i]} == "$1" ]] && { echo "$i"; return 0; }; done
  return 1
}

# covered_output NAME SECONDS: the saver's picture covers the whole output:
# within SECONDS, the pixels that differ from the reference reach every cell
# of a 4 x 4 grid and every one-pixel edge line. Prints what stayed
# untouched when it fails.
covered_output() {
  local name=$1 deadline w h missing
  local acc=$T/covered-$name.png
  deadline=$((SECONDS + $2))
  read -r w h < <(convert_ "$T/ref-$name.ppm" -format '%w %h' info:)
  convert_ -size "${w}x$h" xc:black "$acc"
  while :; do
    wl_shot "$name" "$T/cover-$name.ppm" || return 1
    convert_ "$T/ref-$name.ppm" "$T/cover-$name.ppm" -compose difference -composite -colorspace gray \
      -threshold 0 "$acc" -compose lighten -composite "$acc"
    missing=$(_wl_untouched "$acc" "$w" "$h")
    [[ -z $missing ]] && return 0
    ((SECONDS < deadline)) || break
    sleep 0.2
  done
  echo "$name: nothing changed in $missing"
  return 1
}
_wl_untouched() {
  local acc=$1 w=$2 h=$3 area means i=0 mean out=""
  local -a areas=("${w}x1+0+0 top edge" "${w}x1+0+$((h - 1)) bottom edge" "1x$h+0+0 left edge" "1x$h+$((w - 1))+0 right edge")
  mapfile -t means < <(convert_ "$acc" -crop 4x4@ +repage -format '%[fx:maxima]\n' info:)
  for mean in "${means[@]}"; do
    [[ $mean == 0 ]] && out+="cell $((i % 4)),$((i / 4)); "
    i=$((i + 1))
  done
  for area in "${areas[@]}"; do
    [[ $(convert_ "$acc" -crop "${area%% *}" +repage -format '%[fx:maxima]' info:) == 0 ]] && out+="the ${area#* }; "
  done
  printf '%s' "$out"
}

# real_pixels NAME: the output's picture is drawn in its real pixels, not
# scaled up from fewer (no 2 x 2 blocks of one colour throughout).
real_pixels() {
  wl_shot "$1" "$T/real-$1.ppm" || return 1
  local differ
  differ=$(convert_ "$T/real-$1.ppm" \( +clone -sample 50% -sample 200% \) -compose difference -composite \
    -colorspace gray -threshold 0 -format '%[fx:mean*w*h]' info:)
  note "$1: $differ pixels differ from their 2 x 2 block's first"
  [[ $differ != 0 ]]
}

# ---- the program -----------------------------------------------------------

# saver_start as on X11, after the references are shot; the program does not
# inherit the virtual pointer's pipes.
eval "x11_$(declare -f saver_start)"
saver_start() {
  wl_references
  eval 'x11_saver_start "$@"' "$WL_POINTER_IN>&- $WL_POINTER_OUT<&-"
}

# saver_show COUNT [ARGS...]: starts "/s" (or ARGS) and waits until COUNT
# outputs show it painting; MAIN is the main output.
saver_show() {
  local count=$1
  shift
  (($# > 0)) || set -- /s
  saver_start "$@"
  wait_until "$E2E_WAIT" has_mapped_savers "$count" || fail "$count outputs do not show the saver; $(mapped_savers) do: $(saver_windows)"
  MAIN=${WL_OUTPUTS[0]}
}

# expect_running WHAT: WHAT did not end the saver: the main output has
# changed three more times (the input was handled before those paints).
expect_running() {
  local what=$1
  wl_changes "$MAIN" 3 "$E2E_WAIT" || note "note: the main output did not change three times in $E2E_WAIT s"
  running || fail "$what ended the saver"
  note "ok: still running after $what"
}

# ---- its windows: the outputs ------------------------------------------------

# "NAME WxH+X+Y mapped|unmapped" for each output, main first.
saver_windows() {
  local i state
  for i in "${!WL_OUTPUTS[@]}"; do
    state=unmapped
    wl_painting "${WL_OUTPUTS[$i]}" && state=mapped
    echo "${WL_OUTPUTS[$i]} ${E2E_MONITORS[$i]:-?} $state"
  done
}
saver_window() { echo "${WL_OUTPUTS[$(($1 - 1))]}"; }
mapped_savers() {
  local name n=0
  for name in "${WL_OUTPUTS[@]}"; do wl_painting "$name" && n=$((n + 1)); done
  echo "$n"
}
has_mapped_savers() { [[ $(mapped_savers) == "$1" ]]; }
window_mapped() { wl_painting "$1"; }
window_unmapped() { wl_shows_reference "$1"; }
# What the program shows: the outputs whose picture is not what it was
# before it started.
program_windows() {
  local name
  for name in "${WL_OUTPUTS[@]}"; do
    [[ -f $T/ref-$name.ppm ]] || continue
    wl_shows_reference "$name" || echo "$name"
  done
}

# expect_error_message TEXT: as on X11, with nothing shown on any output.
expect_error_message() {
  expect_ended 2 "a bad command line"
  grep -qxF "parqueta: $1" "$T/err" || fail "stderr is '$(cat "$T/err")', not 'parqueta: $1'"
  [[ -z $(program_windows) ]] || fail "outputs show something: $(program_windows)"
}

# expect_saver_windows_look: every output is covered exactly, in its real
# pixels; the single-instance lock is held.
expect_saver_windows_look() {
  local name why
  for name in "${WL_OUTPUTS[@]}"; do
    why=$(covered_output "$name" "$E2E_WAIT") || fail "not covered: $why"
    note "ok: $name covered to its edges"
    real_pixels "$name" || fail "$name shows a picture scaled up from fewer pixels"
  done
  [[ -e $XDG_RUNTIME_DIR/parqueta.lock ]] || fail "no lock file in XDG_RUNTIME_DIR"
}

# expect_saver_gone: every output shows what it showed before.
expect_saver_gone() {
  local name
  for name in "${WL_OUTPUTS[@]}"; do
    wait_until 5 wl_shows_reference "$name" || fail "$name still shows something of the saver"
  done
}

# The pointer's image cannot be read back from sway (grim's cursor overlay
# shows nothing headless): not checked on Wayland.
expect_pointer_hidden() { :; }

# expect_monitors_seen: sway shows exactly the layout's outputs.
expect_monitors_seen() {
  local got want="" i
  local -a scales
  IFS=, read -r -a scales <<< "${WL_SCALES[$WL_LAYOUT]:-}"
  for ((i = 0; i < E2E_MONITOR_COUNT; i++)); do want+="HEADLESS-$((i + 1)) ${E2E_MONITORS[$i]}*${scales[$i]:-1}"$'\n'; done
  got=$(sway_outputs)
  [[ $got == "${want%$'\n'}" ]] || fail "sway shows [$got], wanted [${want%$'\n'}]"
}

# Which surface has the keyboard focus cannot be read back.
focused_window() { fail "the keyboard focus cannot be read on Wayland"; }
focus_is() { fail "the keyboard focus cannot be read on Wayland"; }

# ---- input and output ---------------------------------------------------------

# wl_pointer STEPS...: the virtual pointer does them (see tools/wlpointer).
wl_pointer() {
  local reply=""
  echo "$*" >&"$WL_POINTER_IN" || return 1
  read -r -t 20 -u "$WL_POINTER_OUT" reply || { echo "wlpointer did not answer '$*'" >&2; return 1; }
  [[ $reply == ok ]] || { echo "wlpointer $*: $reply" >&2; return 1; }
}
# pointer_move X Y: to X,Y in layout coordinates (one motion event).
pointer_move() { wl_pointer move "$1" "$2" || fail "could not move the pointer to $1,$2"; }
# pointer_by DX DY: relative motion.
pointer_by() { wl_pointer by "$1" "$2" || fail "could not move the pointer by $1,$2"; }
# click [BUTTON]: 1 to 3 a press and release, 4 and 5 a notch of the wheel.
click() { wl_pointer click "${1:-1}" || fail "could not click ${1:-1}"; }

# type_key KEY...: each key (xdotool's names: a, Escape, shift+Tab, alt+a)
# pressed and released with wtype.
type_key() {
  local key mod
  local -a args=(-s 300)
  for key in "$@"; do
    local -a mods=()
    IFS=+ read -r -a mods <<< "$key"
    key=${mods[-1]}
    unset 'mods[-1]'
    for mod in "${mods[@]}"; do args+=(-M "${mod,,}"); done
    args+=(-k "$key")
    for mod in "${mods[@]}"; do args+=(-m "${mod,,}"); done
  done
  timeout -k 2 10 wtype "${args[@]}" || fail "wtype ${args[*]} failed"
}

# screenshot FILE: the whole layout (at the largest scale of its outputs).
screenshot() { timeout -k 2 20 grim "$1"; }
