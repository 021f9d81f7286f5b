# shellcheck shell=bash
# A headless Mutter (GNOME's compositor) for the GNOME end-to-end tests: no
# GPU, virtual monitors of the sizes asked for, laid out left to right at the
# top, its own session bus for its D-Bus APIs (remote desktop, idle monitor,
# display configuration).
#
# Like sway (lib/sway.sh), it runs as the unprivileged SWAY_USER with a
# private XDG_RUNTIME_DIR; clients running as root reach it through
# WAYLAND_DISPLAY, which holds the socket's absolute path. Its D-Bus APIs
# take calls from that user only: mutter_as_user runs a command as that user
# on its bus.
#
#   mutter_start "WxH,WxH..."  starts it with those virtual monitors (the first
#                          is the primary), exports WAYLAND_DISPLAY
#   mutter_as_user CMD...  CMD as the compositor's user, on its session bus
#   mutter_stop            ends it and its bus, bounded
#
# Its log is $MUTTER_DIR/mutter.log.

# shellcheck source=tests/e2e/lib/sway.sh
source "$E2E_DIR/lib/sway.sh"

MUTTER_PID=""
MUTTER_DIR=""
MUTTER_BUS_PID=""

mutter_start() {
  local -a sizes monitors=()
  IFS=, read -r -a sizes <<< "$1"
  local size
  for size in "${sizes[@]}"; do monitors+=(--virtual-monitor "$size"); done
  [[ -z $MUTTER_PID ]] || { echo "mutter: already running (pid $MUTTER_PID)" >&2; return 1; }
  sway_user_ensure || { echo "mutter: cannot make the user $SWAY_USER" >&2; return 1; }
  MUTTER_DIR=$(mktemp -d /tmp/parqueta-mutter.XXXXXX) || return 1
  chmod 755 "$MUTTER_DIR"
  mkdir "$MUTTER_DIR/run"
  chown "$SWAY_USER:" "$MUTTER_DIR/run"
  chmod 700 "$MUTTER_DIR/run"
  # The bus first (--fork returns once it listens), then mutter on it, in a
  # session of its own; the bus daemon leaves that session, so its pid is kept.
  (
    cd "$MUTTER_DIR" || exit 1
    exec setsid setpriv --reuid="$SWAY_USER" --regid="$(id -g "$SWAY_USER")" --clear-groups \
      env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$MUTTER_DIR/run" \
      DBUS_SESSION_BUS_ADDRESS="unix:path=$MUTTER_DIR/run/bus" \
      sh -c 'dbus-daemon --session --fork --address="$DBUS_SESSION_BUS_ADDRESS" --print-pid=3 3> run/bus.pid &&
             exec mutter --wayland --headless --no-x11 "$@"' mutter "${monitors[@]}"
  ) < /dev/null > "$MUTTER_DIR/mutter.log" 2>&1 &
  MUTTER_PID=$!
  local i
  for ((i = 0; i < 200; i++)); do
    [[ -z $MUTTER_BUS_PID && -s $MUTTER_DIR/run/bus.pid ]] && MUTTER_BUS_PID=$(< "$MUTTER_DIR/run/bus.pid")
    if ! kill -0 "$MUTTER_PID" 2> /dev/null; then
      echo "mutter: exited at start; its log:" >&2
      tail -n 20 "$MUTTER_DIR/mutter.log" >&2
      mutter_stop
      return 1
    fi
    if [[ -S $MUTTER_DIR/run/wayland-0 ]] && grep -q "Using Wayland display name" "$MUTTER_DIR/mutter.log"; then
      export WAYLAND_DISPLAY=$MUTTER_DIR/run/wayland-0
      return 0
    fi
    sleep 0.05
  done
  echo "mutter: no socket in $MUTTER_DIR/run after 10 s" >&2
  mutter_stop
  return 1
}

mutter_as_user() {
  setpriv --reuid="$SWAY_USER" --regid="$(id -g "$SWAY_USER")" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$MUTTER_DIR/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$MUTTER_DIR/run/bus" "$@"
}

mutter_stop() {
  local i
  if [[ -n $MUTTER_PID ]]; then
    kill -TERM -- "-$MUTTER_PID" 2> /dev/null || kill -TERM "$MUTTER_PID" 2> /dev/null
    for ((i = 0; i < 100; i++)); do
      kill -0 "$MUTTER_PID" 2> /dev/null || break
      sleep 0.05
    done
    kill -KILL -- "-$MUTTER_PID" 2> /dev/null
    wait "$MUTTER_PID" 2> /dev/null
  fi
  [[ -z $MUTTER_BUS_PID && -s $MUTTER_DIR/run/bus.pid ]] && MUTTER_BUS_PID=$(< "$MUTTER_DIR/run/bus.pid")
  [[ -n $MUTTER_BUS_PID ]] && kill -TERM "$MUTTER_BUS_PID" 2> /dev/null
  [[ -n $MUTTER_DIR && -d $MUTTER_DIR ]] && rm -rf "$MUTTER_DIR"
  MUTTER_PID=""
  MUTTER_DIR=""
  MUTTER_BUS_PID=""
  unset WAYLAND_DISPLAY
}
