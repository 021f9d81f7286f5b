# shellcheck shell=bash
# A headless KWin (KDE Plasma's compositor) for the KDE smoke test: virtual
# outputs rendered with llvmpipe, no lock screen, no global shortcuts. It runs
# as lib/userbus.sh runs a compositor.
#
# Debian's /usr/bin/kwin_wayland carries a file capability (cap_sys_resource)
# that an unprivileged user may not exec here: a copy without it runs, in a
# folder of its own and still named kwin_wayland (its Qt platform plugin
# checks the name).
#
#   kwin_start COUNT WIDTH HEIGHT SCALE
#                          starts it with COUNT outputs of WIDTHxHEIGHT
#                          logical pixels at SCALE, exports WAYLAND_DISPLAY
#   kwin_stop              ends it and its bus, bounded
#
# Its log is $KWIN_DIR/kwin.log.

# shellcheck source=tests/e2e/lib/userbus.sh
source "$E2E_DIR/lib/userbus.sh"

KWIN_PID=""
KWIN_DIR=""

kwin_start() {
  local count=$1 width=$2 height=$3 scale=$4
  [[ -z $KWIN_PID ]] || { echo "kwin: already running (pid $KWIN_PID)" >&2; return 1; }
  KWIN_DIR=$(userbus_dir) || return 1
  mkdir "$KWIN_DIR/bin"
  cp /usr/bin/kwin_wayland "$KWIN_DIR/bin/kwin_wayland" || { kwin_stop; return 1; }
  chmod 755 "$KWIN_DIR/bin" "$KWIN_DIR/bin/kwin_wayland"
  userbus_launch "$KWIN_DIR" "$KWIN_DIR/kwin.log" "$KWIN_DIR/bin/kwin_wayland" --virtual \
    --width "$width" --height "$height" --scale "$scale" --output-count "$count" \
    --no-lockscreen --no-global-shortcuts --no-kactivities --socket wayland-kde
  KWIN_PID=$!
  userbus_wait_socket "$KWIN_PID" "$KWIN_DIR" wayland-kde "$KWIN_DIR/kwin.log" || { kwin_stop; return 1; }
  export WAYLAND_DISPLAY=$KWIN_DIR/run/wayland-kde
}

kwin_stop() {
  userbus_stop "$KWIN_PID" "$KWIN_DIR"
  KWIN_PID=""
  KWIN_DIR=""
  unset WAYLAND_DISPLAY
}
