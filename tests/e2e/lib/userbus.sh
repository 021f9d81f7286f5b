# shellcheck shell=bash
# A compositor that wants a desktop session of its own (Mutter, KWin): run as
# the unprivileged SWAY_USER (lib/sway.sh makes it) with a private
# XDG_RUNTIME_DIR and its own D-Bus session bus, in a process group of its
# own. Clients running as root reach it through WAYLAND_DISPLAY set to the
# socket's absolute path; its D-Bus APIs take calls from that user only.
#
#   userbus_dir                 prints a new folder for one compositor: DIR/run
#                               (mode 0700, the user's) is its XDG_RUNTIME_DIR
#   userbus_launch DIR LOG CMD...
#                               starts the bus (DIR/run/bus), then CMD on it,
#                               output to LOG; $! is CMD's pid (and group)
#   userbus_as_user DIR CMD...  CMD as that user, on that bus
#   userbus_stop PID DIR        ends CMD's group and the bus, bounded, and
#                               removes DIR

# shellcheck source=tests/e2e/lib/sway.sh
source "$E2E_DIR/lib/sway.sh"

userbus_dir() {
  sway_user_ensure || { echo "cannot make the user $SWAY_USER" >&2; return 1; }
  local dir
  dir=$(mktemp -d /tmp/parqueta-session.XXXXXX) || return 1
  chmod 755 "$dir"
  mkdir "$dir/run"
  chown "$SWAY_USER:" "$dir/run"
  chmod 700 "$dir/run"
  echo "$dir"
}

userbus_launch() {
  local dir=$1 log=$2
  shift 2
  # The bus first (--fork returns once it listens); it leaves the session, so
  # its pid is kept for userbus_stop.
  # shellcheck disable=SC2016  # expanded by that sh
  (
    cd "$dir" || exit 1
    exec setsid setpriv --reuid="$SWAY_USER" --regid="$(id -g "$SWAY_USER")" --clear-groups \
      env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$dir/run" \
      DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/run/bus" \
      sh -c 'dbus-daemon --session --fork --address="$DBUS_SESSION_BUS_ADDRESS" --print-pid=3 3> run/bus.pid &&
             exec "$@"' session "$@"
  ) < /dev/null > "$log" 2>&1 &
}

userbus_as_user() {
  local dir=$1
  shift
  setpriv --reuid="$SWAY_USER" --regid="$(id -g "$SWAY_USER")" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$dir/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/run/bus" "$@"
}

userbus_stop() {
  local pid=$1 dir=$2 i
  if [[ -n $pid ]]; then
    kill -TERM -- "-$pid" 2> /dev/null || kill -TERM "$pid" 2> /dev/null
    for ((i = 0; i < 100; i++)); do
      kill -0 "$pid" 2> /dev/null || break
      sleep 0.05
    done
    kill -KILL -- "-$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
  fi
  [[ -n $dir && -s $dir/run/bus.pid ]] && kill -TERM "$(< "$dir/run/bus.pid")" 2> /dev/null
  [[ -n $dir && -d $dir ]] && rm -rf "$dir"
  return 0
}

# userbus_wait_socket PID DIR NAME LOG: waits (10 s at most) for the socket
# DIR/run/NAME while PID runs; says why not on stderr.
userbus_wait_socket() {
  local pid=$1 dir=$2 name=$3 log=$4 i
  for ((i = 0; i < 200; i++)); do
    if ! kill -0 "$pid" 2> /dev/null; then
      echo "the compositor exited at start; its log ends:" >&2
      tail -n 20 "$log" >&2
      return 1
    fi
    [[ -S $dir/run/$name ]] && return 0
    sleep 0.05
  done
  echo "no socket $dir/run/$name after 10 s" >&2
  return 1
}
