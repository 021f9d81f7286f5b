#!/usr/bin/env bash
# What the saver costs a user on Wayland beside X11: CPU time of the client and
# of the display server while it runs full screen at 1920x1080, on headless
# sway (pixman renderer), on headless Mutter (GNOME's compositor: the saver in
# a fullscreen window, its picture from black), on headless KWin (KDE Plasma's
# compositor, one virtual output) and on Xorg with the dummy driver.
#
# Run by hand (not part of CI), as root (sway refuses to run as root, so it runs
# as an unprivileged user, made if missing):
#
#   cmake --build build/release --target parqueta
#   bash bench/wayland/measure.sh [--saver PATH] [--old PATH]
#
# Each run: WARMUP_SECONDS (default 5), then RUN_SECONDS (default 60) measured
# from utime+stime in /proc/PID/stat of the client and of the server. Also the
# idle server alone, so what the saver adds shows. BENCH_USER names the user
# sway runs as (default parqueta-bench). With --old, another build of parqueta
# runs after this one on the same server, and the last lines give new / old
# (client plus server). SERVERS="sway xorg" measures only those (of sway,
# mutter, kwin, xorg).
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
saver="$root/build/release/src/platform/linux/parqueta"
old=""
RUN_SECONDS=${RUN_SECONDS:-60}
WARMUP_SECONDS=${WARMUP_SECONDS:-5}
BENCH_USER=${BENCH_USER:-parqueta-bench}
read -r -a servers <<<"${SERVERS-sway mutter kwin xorg}"

while [ $# -gt 0 ]; do
  case "$1" in
    --saver) saver=$2; shift 2 ;;
    --old) old=$2; shift 2 ;;
    *) echo "usage: $0 [--saver PATH] [--old PATH]" >&2; exit 2 ;;
  esac
done
[ -x "$saver" ] || { echo "parqueta is not built at $saver" >&2; exit 1; }
[ -z "$old" ] || [ -x "$old" ] || { echo "the old parqueta is not built at $old" >&2; exit 1; }
wants() { [[ " ${servers[*]} " == *" $1 "* ]]; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: sway runs as $BENCH_USER, Xorg as root" >&2; exit 1; }

missing=()
command -v sway >/dev/null || missing+=(sway)
command -v pgrep >/dev/null || missing+=(procps)
command -v xrandr >/dev/null || missing+=(x11-xserver-utils)
[ -x /usr/lib/xorg/Xorg ] || missing+=(xserver-xorg-core)
[ -e /usr/lib/xorg/modules/drivers/dummy_drv.so ] || missing+=(xserver-xorg-video-dummy)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
id "$BENCH_USER" >/dev/null 2>&1 || useradd --system --create-home "$BENCH_USER"

# shellcheck source=tests/e2e/lib/display.sh disable=SC1091
source "$root/tests/e2e/lib/display.sh"

tck=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/parqueta-wayland-measure.XXXXXX)
chmod 755 "$work"
runtime="$work/runtime"
install -d -m 700 -o "$BENCH_USER" "$runtime"
sway_pid=""
client_pid=""

# Mutter and KWin run as the end-to-end tests run them (their own user, runtime
# folder and session bus).
E2E_DIR="$root/tests/e2e"
# shellcheck source=tests/e2e/lib/mutter.sh disable=SC1091
source "$root/tests/e2e/lib/mutter.sh"
# shellcheck source=tests/e2e/lib/kwin.sh disable=SC1091
source "$root/tests/e2e/lib/kwin.sh"

cleanup() {
  if [ -n "$client_pid" ]; then kill -KILL "$client_pid" 2>/dev/null || true; fi
  if [ -n "$sway_pid" ]; then kill -TERM "$sway_pid" 2>/dev/null || true; fi
  if [ -n "$MUTTER_PID" ]; then mutter_stop 2>/dev/null || true; fi
  if [ -n "$KWIN_PID" ]; then kwin_stop 2>/dev/null || true; fi
  display_stop 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck source=bench/lib/cpu.sh
source "$root/bench/lib/cpu.sh"

totals=()  # "name|total" of each saver run, for the comparison at the end

# measure NAME SERVER_PID [CLIENT_PID]: CPU seconds per 60 s of client and server.
measure() {
  local name=$1 server=$2 client=${3:-} c0=0 c1=0 s0 s1 t0 t1
  sleep "$WARMUP_SECONDS"
  [ -n "$client" ] && c0=$(cpu_ticks "$client")
  s0=$(cpu_ticks "$server"); t0=$(now)
  sleep "$RUN_SECONDS"
  [ -n "$client" ] && c1=$(cpu_ticks "$client")
  s1=$(cpu_ticks "$server"); t1=$(now)
  if [ -n "$client" ] && ! kill -0 "$client" 2>/dev/null; then
    echo "  $name: the client ended while measured" >&2
    return
  fi
  local line
  line=$(awk -v n="$name" -v c0="$c0" -v c1="$c1" -v s0="$s0" -v s1="$s1" -v t0="$t0" -v t1="$t1" -v tck="$tck" 'BEGIN {
    k = 60 / (t1 - t0) / tck; c = (c1 - c0) * k; s = (s1 - s0) * k
    printf "%-36s %10.2f %10.2f %10.2f\n", n, c, s, c + s }')
  echo "$line"
  totals+=("$name|$(awk '{print $NF}' <<<"$line")")
}

# saver_runs LABEL SERVER_PID COMMAND_PREFIX...: the saver, then the old build
# when there is one, each alone on the server.
saver_runs() {
  local label=$1 server=$2 build name
  shift 2
  for build in new old; do
    local path=$saver
    [ "$build" = old ] && path=$old
    [ -n "$path" ] || continue
    name="parqueta /s on $label"
    [ "$build" = old ] && name="$name (old)"
    "$@" "$path" "${backend_args[@]}" /s >"$work/client.log" 2>&1 &
    client_pid=$!
    measure "$name" "$server" "$client_pid"
    stop_client
  done
}

# ratio LABEL: new / old on one server.
ratio() {
  local new="" previous="" t
  for t in "${totals[@]}"; do
    [ "${t%|*}" = "parqueta /s on $1" ] && new=${t#*|}
    [ "${t%|*}" = "parqueta /s on $1 (old)" ] && previous=${t#*|}
  done
  [ -n "$new" ] && [ -n "$previous" ] || return 0
  awk -v n="$new" -v o="$previous" -v l="$1" 'BEGIN {
    if (o > 0) printf "%-36s new / old %.2fx (goal: at most 0.75x) %s\n", l, n / o, (n <= 0.75 * o ? "met" : "NOT met") }'
}

stop_client() {
  kill -TERM "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
  client_pid=""
}

printf '%-36s %10s %10s %10s\n' "1920x1080, CPU s per 60 s" client server total

# --- Wayland: headless sway, one 1920x1080 output ----------------------------------
if wants sway; then
cat > "$work/sway.conf" <<CONF
output HEADLESS-1 resolution 1920x1080 bg #2060a0 solid_color
CONF
su "$BENCH_USER" -s /bin/sh -c "cd / && XDG_RUNTIME_DIR=$runtime WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman exec sway -c $work/sway.conf" >"$work/sway.log" 2>&1 &
for _ in $(seq 100); do
  socket=$(find "$runtime" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)
  [ -n "$socket" ] && break
  sleep 0.1
done
[ -n "${socket:-}" ] || { cat "$work/sway.log" >&2; exit 1; }
sway_pid=$(pgrep -u "$BENCH_USER" -x sway | head -n1)
measure "sway alone" "$sway_pid"
backend_args=(--backend wayland)
saver_runs sway "$sway_pid" env XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$(basename "$socket")" HOME="$work"
kill -TERM "$sway_pid"
sway_pid=""
fi

# --- GNOME: headless Mutter, one 1920x1080 virtual monitor --------------------------
if wants mutter; then
command -v mutter >/dev/null || { echo "mutter is missing: scripts/lib/deps.sh gnome" >&2; exit 1; }
mutter_start 1920x1080 >/dev/null
measure "Mutter alone" "$MUTTER_PID"
backend_args=(--backend wayland)
saver_runs Mutter "$MUTTER_PID" env HOME="$work"
mutter_stop || true
fi

# --- KDE: headless KWin, one 1920x1080 virtual output ------------------------------
if wants kwin; then
command -v kwin_wayland >/dev/null || { echo "kwin_wayland is missing: scripts/lib/deps.sh kde" >&2; exit 1; }
kwin_start 1 1920 1080 1 || { echo "KWin did not start" >&2; exit 1; }
measure "KWin alone" "$KWIN_PID"
backend_args=(--backend wayland)
saver_runs KWin "$KWIN_PID" env HOME="$work"
kwin_stop || true
fi

# --- X11: Xorg with the dummy driver -----------------------------------------------
if wants xorg; then
display_start "1920x1080+0+0" >/dev/null
measure "Xorg alone" "$DISPLAY_PID"
backend_args=(--backend x11)
saver_runs "Xorg (dummy)" "$DISPLAY_PID" env -u WAYLAND_DISPLAY HOME="$work"
fi

if [ -n "$old" ]; then
  echo
  for label in sway Mutter KWin "Xorg (dummy)"; do ratio "$label"; done
fi
