# shellcheck shell=bash
# shellcheck disable=SC2034  # its variables are read by the cases and the other files
# The GNOME driver: the Linux program, parqueta, on a headless Mutter
# (lib/mutter.sh), GNOME's compositor, which offers no layer-shell and no
# screen copy: the saver covers each output with a fullscreen window and its
# pictures start from black. Mutter starts again for each layout (its virtual
# monitors are fixed when it starts), laid out left to right at the top: the
# harness's layouts keep their sizes, and E2E_MONITORS is changed to where
# Mutter puts them.
#
# The program runs and is watched as on X11 (its start, end, output and
# snapshots: those verbs are the X11 driver's, sourced below); what differs
# is how it is seen and driven:
#   - Mutter lets no client read the screen. What the saver shows is read
#     from its own protocol log (lib/wlclient.sh): it runs with
#     WAYLAND_DEBUG=1, the log lines go to $T/wayland.log (and stderr's other
#     lines to $T/err as before). A
#     "window" is a surface, named by its object id (wl_surface@3); the main
#     one is the first. It is "mapped" while its last attach was a buffer and
#     the compositor keeps answering its frame callbacks (it draws it); its
#     keyboard focus is the compositor's last wl_keyboard.enter.
#   - Exact cover: each surface is a fullscreen window on its own output,
#     configured to the output's logical size, with buffers of the output's
#     mode (real pixels).
#   - The pointer and keys are Mutter's remote-desktop session on its bus
#     (tools/mutterinput.py, kept for the whole of a Mutter's life: the
#     session's virtual devices go with it). Its motion is relative only: the
#     helper keeps the pointer's place, homed to 500,400 before each case.
#   - Snapshots start from black, not from the screen.
# The X server of the run stays up (DISPLAY) but is not used.
#
# Set before driver_setup: E2E_PARQUETA, E2E_XPROBE, E2E_BUILD_ROOT.

# shellcheck source=tests/e2e/lib/driver-x11.sh
source "$E2E_DIR/lib/driver-x11.sh"
# shellcheck source=tests/e2e/lib/mutter.sh
source "$E2E_DIR/lib/mutter.sh"
# shellcheck source=tests/e2e/lib/wlclient.sh
source "$E2E_DIR/lib/wlclient.sh"
E2E_DRIVER=gnome

GN_PYTHON=$WLCLIENT_PYTHON
GN_INPUT_IN=""
GN_INPUT_OUT=""
GN_INPUT_PID=""

driver_setup() {
  [[ -x $E2E_PARQUETA ]] || { echo "gnome driver: no program at $E2E_PARQUETA" >&2; return 1; }
  local tool
  for tool in mutter dbus-daemon setpriv; do
    command -v "$tool" > /dev/null || { echo "gnome driver: no $tool (scripts/lib/deps.sh gnome)" >&2; return 1; }
  done
  "$GN_PYTHON" -c 'import gi; gi.require_version("Gio", "2.0")' 2> /dev/null ||
    { echo "gnome driver: no python3-gi (scripts/lib/deps.sh gnome)" >&2; return 1; }
  unset WAYLAND_DISPLAY
  # The helpers run as Mutter's user: copies it can read.
  mkdir -p "$E2E_WORK/gnome-tools"
  cp "$E2E_DIR/tools/mutterinput.py" "$E2E_DIR/tools/fakesessionmanager.py" "$E2E_WORK/gnome-tools/"
  chmod 755 "$E2E_WORK" "$E2E_WORK/gnome-tools"
  chmod 644 "$E2E_WORK/gnome-tools/"*.py
  trap 'gn_compositor_stop' EXIT
}
driver_teardown() { gn_compositor_stop; }

# gn_compositor_start "WxH,...": Mutter with those monitors, and the input
# helper on its bus.
gn_compositor_start() {
  mutter_start "$1" || return 1
  echo "== mutter up: $WAYLAND_DISPLAY ($1)"
  rm -f "$E2E_WORK/gnome-input.in" "$E2E_WORK/gnome-input.out"
  mkfifo "$E2E_WORK/gnome-input.in" "$E2E_WORK/gnome-input.out" || return 1
  mutter_as_user timeout -k 2 3600 "$GN_PYTHON" "$E2E_WORK/gnome-tools/mutterinput.py" \
    < "$E2E_WORK/gnome-input.in" > "$E2E_WORK/gnome-input.out" 2> "$E2E_WORK/gnome-input.err" &
  GN_INPUT_PID=$!
  exec {GN_INPUT_IN}> "$E2E_WORK/gnome-input.in" {GN_INPUT_OUT}< "$E2E_WORK/gnome-input.out"
  gn_input home 500 400 ||
    { echo "gnome driver: the remote-desktop input does not work: $(cat "$E2E_WORK/gnome-input.err")" >&2; return 1; }
}

# The helper's input closes first (it ends with its session), then Mutter goes.
gn_compositor_stop() {
  if [[ -n $GN_INPUT_IN ]]; then
    exec {GN_INPUT_IN}>&- {GN_INPUT_OUT}<&-
    GN_INPUT_IN=""
    GN_INPUT_OUT=""
  fi
  [[ -z $GN_INPUT_PID ]] || wait "$GN_INPUT_PID" 2> /dev/null
  GN_INPUT_PID=""
  mutter_stop
}

# A layout is Mutter started with its monitors' sizes; E2E_MONITORS becomes
# where Mutter puts them: left to right, at the top.
driver_layout_changed() {
  local -a sizes=() placed=()
  local rect w h x=0
  for rect in "${E2E_MONITORS[@]}"; do
    IFS='x+' read -r w h _ <<< "$rect"
    sizes+=("${w}x$h")
    placed+=("${w}x$h+$x+0")
    x=$((x + w))
  done
  E2E_MONITORS=("${placed[@]}")
  gn_compositor_stop
  gn_compositor_start "$(IFS=,; echo "${sizes[*]}")" || return 1
  # Mutter's own choice puts the largest first; the layout says so itself.
  gn_input apply "$(gn_layout_config)"
}

# Each case starts with the pointer at 500,400; a case that broke Mutter
# gets a new one.
driver_case_begin() {
  export LINK_LOG=$T/links.log
  : > "$T/wayland.log"
  if ! kill -0 "$MUTTER_PID" 2> /dev/null; then
    echo "mutter is gone: started again"
    local -a sizes=()
    local rect
    for rect in "${E2E_MONITORS[@]}"; do sizes+=("${rect%%+*}"); done
    gn_compositor_stop
    gn_compositor_start "$(IFS=,; echo "${sizes[*]}")" || return 1
  fi
  gn_input home 500 400
}
# A case that changed the monitors leaves them as the layout has them.
driver_case_end() {
  if ! kill -0 "$MUTTER_PID" 2> /dev/null; then
    echo "mutter ended during the case; its log ends:"
    tail -n 20 "$MUTTER_DIR/mutter.log"
  elif [[ $(gn_input outputs) != "$(gn_layout_outputs)" ]]; then
    echo "the monitors changed: $(gn_input outputs); the layout is made again"
    gn_input apply "$(gn_layout_config)"
  fi
  return 0
}

# What DisplayConfig says of the layout's monitors (see mutterinput.py).
gn_layout_outputs() {
  local i described=""
  for ((i = 0; i < E2E_MONITOR_COUNT; i++)); do
    described+="${described:+,}Meta-$i ${E2E_MONITORS[$i]}*1$( ((i == 0)) && echo ' primary')"
  done
  echo "$described"
}

# The layout as mutterinput.py's apply takes it.
gn_layout_config() {
  local i w h x y config=""
  for ((i = 0; i < E2E_MONITOR_COUNT; i++)); do
    IFS='x+' read -r w h x y <<< "${E2E_MONITORS[$i]}"
    config+="${config:+,}Meta-$i:$x:$y:1"
  done
  echo "$config"
}

# gn_input STEPS...: the helper does them (see tools/mutterinput.py); prints
# its answer when it is not "ok".
gn_input() {
  local reply=""
  echo "$*" >&"$GN_INPUT_IN" || return 1
  read -r -t 20 -u "$GN_INPUT_OUT" reply || { echo "mutterinput did not answer '$*'" >&2; return 1; }
  [[ $reply == error:* ]] && { echo "mutterinput $*: $reply" >&2; return 1; }
  [[ $reply == ok ]] || echo "$reply"
}

# ---- what the saver's log says -------------------------------------------------

# gn_surfaces [LOG]: the saver's surfaces as its log tells them.
gn_surfaces() { wlclient_surfaces "${1:-$T/wayland.log}"; }
gn_field() { wlclient_field "$@"; }

# "ID WxH+X+Y mapped|unmapped ROLE/APP" per surface the saver has not
# destroyed, main first: mapped while it has a buffer and the compositor drew
# it again within a quarter second.
saver_windows() {
  local -A before=()
  local line id state rect
  while read -r line; do
    before[$(gn_field "$line" surface)]=$(gn_field "$line" dones)
  done < <(gn_surfaces | grep '^surface=')
  sleep 0.25
  while read -r line; do
    [[ $(gn_field "$line" gone) == no ]] || continue
    id=$(gn_field "$line" surface)
    state=unmapped
    if [[ $(gn_field "$line" attached) == yes ]] && (($(gn_field "$line" dones) > ${before[$id]:-0})); then
      state=mapped
    fi
    rect=$(gn_field "$line" output)
    echo "$id ${rect%\**} $state $(gn_field "$line" role)/$(gn_field "$line" app)"
  done < <(gn_surfaces | grep '^surface=')
}
saver_window() { gn_surfaces | grep '^surface=.* gone=no' | sed -n "${1}p" | sed 's/^surface=\([^ ]*\).*/\1/'; }
mapped_savers() { grep -c ' mapped ' <<< "$(saver_windows)"; }
has_mapped_savers() { [[ $(mapped_savers) == "$1" ]]; }
window_mapped() { grep -q "^$1 .* mapped " <<< "$(saver_windows)"; }
window_unmapped() { grep -q "^$1 .* unmapped " <<< "$(saver_windows)"; }
focused_window() { gn_surfaces | grep ' focus=yes ' | sed 's/^surface=\([^ ]*\).*/\1/'; }
focus_is() { [[ $(focused_window) == "$1" ]]; }

# What the program shows: the saver's surfaces that have a buffer (and the
# keyboard focus), and every surface a program run with saver_run made.
program_windows() {
  local line
  while read -r line; do
    [[ $(gn_field "$line" attached) == yes && $(gn_field "$line" gone) == no ]] &&
      echo "$(gn_field "$line" surface) $(gn_field "$line" output) focus=$(gn_field "$line" focus)"
  done < <(gn_surfaces | grep '^surface=')
  [[ -s $T/run-wayland.log ]] && gn_surfaces "$T/run-wayland.log" | grep '^surface=' | sed 's/^/saver_run: /'
  return 0
}

# ---- the program -----------------------------------------------------------

# saver_start [ARGS...]: as on X11, with the protocol log split off stderr.
saver_start() {
  : > "$T/wayland.log"
  : > "$T/err"
  rm -f "$T/err.done"
  # The splitter is this shell's child, not the program's: PQ's only child is
  # the program.
  local split
  exec {split}> >(wlclient_split "$T/wayland.log" "$T/err")
  timeout -k 3 "$E2E_LIMIT" env WAYLAND_DEBUG=1 "$E2E_PARQUETA" "$@" > "$T/out" 2>&"$split" < /dev/null &
  PQ=$!
  exec {split}>&-
  e2e_track "$PQ"
  PQ_PID=$(child_of "$PQ")
  [[ -n $PQ_PID ]] || gone || fail "parqueta $* did not start"
  [[ -z $PQ_PID ]] || e2e_track "$PQ_PID"
}

# saver_run ARGS...: as on X11; its protocol log goes to $T/run-wayland.log.
saver_run() {
  : > "$T/run-wayland.log"
  timeout -k 2 "$E2E_WAIT" env WAYLAND_DEBUG=1 "$E2E_PARQUETA" "$@" 2>&1 > "$T/out" < /dev/null |
    wlclient_split "$T/run-wayland.log" "$T/err"
  STATUS=${PIPESTATUS[0]}
}

# expect_ended as on X11, once stderr is all written.
eval "x11_$(declare -f expect_ended)"
expect_ended() {
  x11_expect_ended "$@"
  wait_until 5 test -e "$T/err.done" || note "note: stderr was still being written"
  gn_no_protocol_error
}

gn_no_protocol_error() {
  local errors
  errors=$(gn_surfaces | grep '^error ' || true)
  [[ -z $errors ]] || fail "the compositor sent a protocol error: $errors"
}

# saver_show COUNT [ARGS...]: starts "/s" (or ARGS) and waits until COUNT
# surfaces are drawn; MAIN is the main one.
saver_show() {
  local count=$1
  shift
  (($# > 0)) || set -- /s
  saver_start "$@"
  wait_until "$E2E_WAIT" has_mapped_savers "$count" || fail "$count surfaces are not drawn: $(saver_windows)"
  MAIN=$(saver_window 1)
}

# gn_dones ID: how many frames of the surface the compositor has drawn.
gn_dones() { gn_field "$(gn_surfaces | grep "^surface=$1 ")" dones; }

# expect_running WHAT: WHAT did not end the saver: the compositor has drawn
# the main surface three more times (the saver handles the input waiting for
# it before it paints).
expect_running() {
  local what=$1 start deadline
  start=$(gn_dones "$MAIN")
  deadline=$((SECONDS + E2E_WAIT))
  while (($(gn_dones "$MAIN") < start + 3)) && running && ((SECONDS < deadline)); do sleep 0.05; done
  running || fail "$what ended the saver"
  (($(gn_dones "$MAIN") >= start + 3)) || note "note: the main surface was not drawn three times in $E2E_WAIT s"
  note "ok: still running after $what"
}

# ---- its windows: the saver's surfaces ---------------------------------------------

# expect_saver_windows_look: each surface is a fullscreen window of app id
# parqueta on its own output, configured to the output's logical size, with
# buffers of the output's real pixels; the keyboard is on the surface shown
# last; the single-instance lock is held.
expect_saver_windows_look() {
  local line id output mode configured buffer scale viewport logical bw bh
  local -a seen=()
  while read -r line; do
    id=$(gn_field "$line" surface)
    output=$(gn_field "$line" output)
    mode=$(gn_field "$line" mode)
    configured=$(gn_field "$line" configured)
    buffer=$(gn_field "$line" buffer)
    scale=$(gn_field "$line" scale)
    viewport=$(gn_field "$line" viewport)
    logical=${output%%+*}
    [[ $(gn_field "$line" role) == toplevel && $(gn_field "$line" app) == parqueta ]] ||
      problem "$id is not a toplevel of app id parqueta: $line"
    [[ $configured == "$logical" ]] || problem "$id is configured $configured on an output of $logical: $line"
    [[ $buffer == "$mode" ]] || problem "$id's buffer is $buffer, its output's mode $mode: $line"
    # The buffer maps onto the output's logical size: by its scale, or by a viewport.
    if [[ $viewport == - ]]; then
      IFS=x read -r bw bh <<< "$buffer"
      [[ $((bw / scale))x$((bh / scale)) == "$logical" ]] || problem "$id's buffer at scale $scale is not $logical"
    else
      [[ $viewport == "$logical" ]] || problem "$id's viewport is $viewport, not $logical"
    fi
    seen+=("${output%\**}")
    note "ok: $id covers $output in ${buffer} pixels"
  done < <(gn_surfaces | grep '^surface=')
  [[ ${seen[*]} == "${E2E_MONITORS[*]}" ]] || problem "the surfaces cover [${seen[*]}], the outputs are [${E2E_MONITORS[*]}]"
  local last
  last=$(saver_windows | tail -n 1 | cut -d' ' -f1)
  focus_is "$last" || problem "the keyboard focus is on '$(focused_window)', not the last surface $last"
  expect_pointer_hidden "over the saver"
  [[ -e $XDG_RUNTIME_DIR/parqueta.lock ]] || problem "no lock file in XDG_RUNTIME_DIR"
  no_problems
}

# expect_saver_gone: nothing to read back from Mutter once the client has
# gone; its log ends without a protocol error.
expect_saver_gone() { gn_no_protocol_error; }

# expect_pointer_hidden WHERE: where the pointer entered a surface of the
# saver, the saver hid it. (Mutter's pointer image cannot be read back.)
expect_pointer_hidden() {
  local shown
  shown=$(gn_surfaces | grep ' cursor=shown ' || true)
  [[ -z $shown ]] || fail "$1 the pointer is not hidden on: $shown"
}

# expect_monitors_seen: Mutter shows exactly the layout's monitors, the first
# one primary.
expect_monitors_seen() {
  local got want
  want=$(gn_layout_outputs)
  got=$(gn_input outputs) || fail "no answer from DisplayConfig"
  [[ $got == "$want" ]] || fail "Mutter shows [$got], wanted [$want]"
}

# ---- snapshots: they start from black -------------------------------------------

expect_snapshot_picture() { check_picture "$1" "$2" "$3" 000000; }

# ---- input -------------------------------------------------------------------------

pointer_move() { gn_input move "$1" "$2" || fail "could not move the pointer to $1,$2"; }
pointer_by() { gn_input by "$1" "$2" || fail "could not move the pointer by $1,$2"; }
click() { gn_input click "${1:-1}" || fail "could not click ${1:-1}"; }
type_key() { gn_input keys "$@" || fail "could not type $*"; }

# Mutter lets no client read its screen.
screenshot() { fail "Mutter's screen cannot be read back"; }
fill_screen() { fail "Mutter's screen cannot be painted by a test"; }
