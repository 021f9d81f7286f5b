# shellcheck shell=bash
# A headless Mutter (GNOME's compositor) for the GNOME end-to-end tests: no
# GPU, virtual monitors of the sizes asked for (Mutter lays them out left to
# right at the top, the largest primary), its own session bus for its D-Bus
# APIs (remote desktop, idle monitor, display configuration). It runs as
# lib/userbus.sh runs a compositor.
#
#   mutter_start "WxH,WxH..."  starts it with those virtual monitors, exports
#                          WAYLAND_DISPLAY
#   mutter_as_user CMD...  CMD as the compositor's user, on its session bus
#   mutter_stop            ends it and its bus, bounded
#
# Its log is $MUTTER_DIR/mutter.log.

# shellcheck source=tests/e2e/lib/userbus.sh
source "$E2E_DIR/lib/userbus.sh"

MUTTER_PID=""
MUTTER_DIR=""

mutter_start() {
  local -a sizes monitors=()
  IFS=, read -r -a sizes <<< "$1"
  local size i
  for size in "${sizes[@]}"; do monitors+=(--virtual-monitor "$size"); done
  [[ -z $MUTTER_PID ]] || { echo "mutter: already running (pid $MUTTER_PID)" >&2; return 1; }
  MUTTER_DIR=$(userbus_dir) || return 1
  userbus_launch "$MUTTER_DIR" "$MUTTER_DIR/mutter.log" mutter --wayland --headless --no-x11 "${monitors[@]}"
  MUTTER_PID=$!
  userbus_wait_socket "$MUTTER_PID" "$MUTTER_DIR" wayland-0 "$MUTTER_DIR/mutter.log" || { mutter_stop; return 1; }
  # Its D-Bus APIs are up once it says which display it is.
  for ((i = 0; i < 100; i++)); do
    if grep -q "Using Wayland display name" "$MUTTER_DIR/mutter.log"; then
      export WAYLAND_DISPLAY=$MUTTER_DIR/run/wayland-0
      return 0
    fi
    sleep 0.05
  done
  echo "mutter: not ready after 5 s" >&2
  mutter_stop
  return 1
}

mutter_as_user() { userbus_as_user "$MUTTER_DIR" "$@"; }

mutter_stop() {
  userbus_stop "$MUTTER_PID" "$MUTTER_DIR"
  MUTTER_PID=""
  MUTTER_DIR=""
  unset WAYLAND_DISPLAY
}
