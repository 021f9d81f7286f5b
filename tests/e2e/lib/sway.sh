# shellcheck shell=bash
# A headless sway for the Wayland end-to-end tests: no GPU, no input devices,
# pixman rendering, a solid background, no bar and no idle handling.
#
# sway refuses to run as root: it runs as an unprivileged system user
# (SWAY_USER, made once with useradd) with a private XDG_RUNTIME_DIR chowned
# to it. Clients running as root reach it through WAYLAND_DISPLAY, which holds
# the socket's absolute path, so each case keeps its own XDG_RUNTIME_DIR.
#
#   sway_start             starts it (one output, HEADLESS-1), exports
#                          WAYLAND_DISPLAY and SWAYSOCK
#   sway_use "WxH+X+Y*S,..." its outputs are exactly these: size in layout
#                          coordinates, at scale S (the output's real pixels
#                          are W*S x H*S); restarts sway when it has more
#                          outputs than wanted (sway 1.7 cannot remove a
#                          headless one)
#   sway_outputs           "NAME WxH+X+Y*S" per output (size in layout
#                          coordinates)
#   sway_stop              ends it and everything it started, bounded
#   sway_user_dir NAME     prints a new folder SWAY_USER can reach, for a
#                          compositor of a case's own (gone with sway_stop)
#   sway_nested_start DIR RRGGBB
#                          another sway as a client of this one (its outputs,
#                          WL-1 on, are windows here: killing one's window
#                          removes the output), its files in DIR (from
#                          sway_user_dir); sets NESTED_PID, NESTED_DISPLAY
#                          and NESTED_SWAYSOCK
#
# Its log (started with -d: it tells when layer surfaces come) is
# $SWAY_DIR/sway.log.

SWAY_USER=${SWAY_USER:-parqueta-e2e}
SWAY_PID=""
SWAY_DIR=""

sway_msg() { timeout -k 2 10 swaymsg "$@"; }

# Makes the user once; any later call finds it.
sway_user_ensure() {
  id -u "$SWAY_USER" > /dev/null 2>&1 && return 0
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$SWAY_USER" ||
    id -u "$SWAY_USER" > /dev/null 2>&1
}

# sway_start [BACKGROUND]: BACKGROUND is RRGGBB (default: the last one given,
# at first 000000).
SWAY_COLOUR=000000
# shellcheck disable=SC2120  # sway_use restarts it with the same background
sway_start() {
  SWAY_COLOUR=${1:-$SWAY_COLOUR}
  local colour=$SWAY_COLOUR
  [[ -z $SWAY_PID ]] || { echo "sway: already running (pid $SWAY_PID)" >&2; return 1; }
  sway_user_ensure || { echo "sway: cannot make the user $SWAY_USER" >&2; return 1; }
  SWAY_DIR=$(mktemp -d /tmp/parqueta-sway.XXXXXX) || return 1
  chmod 755 "$SWAY_DIR"
  mkdir "$SWAY_DIR/run"
  chown "$SWAY_USER:" "$SWAY_DIR/run"
  chmod 700 "$SWAY_DIR/run"
  cat > "$SWAY_DIR/config" << EOF
xwayland disable
default_border none
default_floating_border none
focus_follows_mouse no
output * bg #$colour solid_color
EOF
  chmod 644 "$SWAY_DIR/config"
  # Its own session: sway_stop ends the background client it spawns with it.
  _sway_launch "$SWAY_DIR" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 -d
  SWAY_PID=$!
  local socket
  socket=$(_sway_wait_sockets "$SWAY_DIR" "$SWAY_PID") || { SWAY_PID=""; sway_stop; return 1; }
  export WAYLAND_DISPLAY=${socket% *} SWAYSOCK=${socket#* }
  for ((i = 0; i < 100; i++)); do
    [[ $(sway_outputs | wc -l) -ge 1 ]] && return 0
    sleep 0.05
  done
  echo "sway: no output after 5 s" >&2
  sway_stop
  return 1
}

# _sway_launch DIR ENV=VALUE... [SWAY OPTION]: sway as SWAY_USER in the
# background with DIR/config, DIR/run and DIR/sway.log; $! is its pid.
_sway_launch() {
  local dir=$1
  shift
  local -a env=() options=()
  while (($# > 0)); do
    if [[ $1 == *=* ]]; then env+=("$1"); else options+=("$1"); fi
    shift
  done
  (
    cd "$dir" || exit 1
    exec setsid setpriv --reuid="$SWAY_USER" --regid="$(id -g "$SWAY_USER")" --clear-groups \
      env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$dir/run" WLR_RENDERER=pixman "${env[@]}" \
      sway "${options[@]}" -c "$dir/config"
  ) < /dev/null > "$dir/sway.log" 2>&1 &
}

# _sway_wait_sockets DIR PID: prints "WAYLAND_SOCKET IPC_SOCKET" once both are
# there (10 s at most).
_sway_wait_sockets() {
  local dir=$1 pid=$2 i ipc display
  for ((i = 0; i < 200; i++)); do
    if ! kill -0 "$pid" 2> /dev/null; then
      echo "sway: exited at start; its log:" >&2
      grep -E 'ERROR|error' "$dir/sway.log" | tail -n 20 >&2
      return 1
    fi
    ipc=$(compgen -G "$dir/run/sway-ipc.*.sock" | head -1)
    display=$(compgen -G "$dir/run/wayland-[0-9]" | head -1)
    [[ -n $ipc && -S $display ]] && { echo "$display $ipc"; return 0; }
    sleep 0.05
  done
  echo "sway: no sockets in $dir/run after 10 s" >&2
  return 1
}

sway_user_dir() {
  local dir
  dir=$(mktemp -d "$SWAY_DIR/$1.XXXXXX") || return 1
  chmod 755 "$dir"
  mkdir "$dir/run"
  chown "$SWAY_USER:" "$dir/run"
  chmod 700 "$dir/run"
  echo "$dir"
}

sway_nested_start() {
  local dir=$1 colour=$2 sockets
  printf 'xwayland disable\noutput * bg #%s solid_color\n' "$colour" > "$dir/config"
  chmod 644 "$dir/config"
  _sway_launch "$dir" WLR_BACKENDS=wayland "WAYLAND_DISPLAY=$WAYLAND_DISPLAY"
  NESTED_PID=$!
  sockets=$(_sway_wait_sockets "$dir" "$NESTED_PID") || return 1
  # shellcheck disable=SC2034  # for the case that started it
  NESTED_DISPLAY=${sockets% *}
  # shellcheck disable=SC2034
  NESTED_SWAYSOCK=${sockets#* }
}

sway_outputs() {
  sway_msg -t get_outputs -r 2> /dev/null |
    jq -r '.[] | select(.active) | "\(.name) \(.rect.width)x\(.rect.height)+\(.rect.x)+\(.rect.y)*\(.scale)"'
}

sway_use() {
  local -a want
  IFS=, read -r -a want <<< "$1"
  local count
  count=$(sway_outputs | wc -l)
  if ((count > ${#want[@]})); then
    sway_stop
    sway_start || return 1
    count=$(sway_outputs | wc -l)
  fi
  while ((count < ${#want[@]})); do
    sway_msg create_output > /dev/null || return 1
    count=$((count + 1))
  done
  local i w h x y s expected=""
  for i in "${!want[@]}"; do
    IFS='x+*' read -r w h x y s <<< "${want[$i]}"
    s=${s:-1}
    sway_msg output "HEADLESS-$((i + 1))" resolution "$((w * s))x$((h * s))" position "$x" "$y" scale "$s" > /dev/null ||
      return 1
    expected+="HEADLESS-$((i + 1)) ${w}x$h+$x+$y*$s"$'\n'
  done
  local i
  for ((i = 0; i < 100; i++)); do
    [[ $(sway_outputs) == "${expected%$'\n'}" ]] && return 0
    sleep 0.05
  done
  echo "sway: outputs not applied; wanted:" >&2
  printf '%s' "$expected" >&2
  echo "got:" >&2
  sway_outputs >&2
  return 1
}

sway_stop() {
  local i
  if [[ -n $SWAY_PID ]]; then
    # sway leads its own process group: its background client goes with it.
    kill -TERM -- "-$SWAY_PID" 2> /dev/null || kill -TERM "$SWAY_PID" 2> /dev/null
    for ((i = 0; i < 100; i++)); do
      kill -0 "$SWAY_PID" 2> /dev/null || break
      sleep 0.05
    done
    kill -KILL -- "-$SWAY_PID" 2> /dev/null
    wait "$SWAY_PID" 2> /dev/null
  fi
  [[ -n $SWAY_DIR && -d $SWAY_DIR ]] && rm -rf "$SWAY_DIR"
  SWAY_PID=""
  SWAY_DIR=""
  unset WAYLAND_DISPLAY SWAYSOCK
}
