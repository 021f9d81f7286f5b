#!/usr/bin/env bash
# The idle watcher's own cost while the desktop stays idle: parqueta --idle
# with an idle time longer than the run (so no saver starts), its CPU time
# (utime + stime from /proc/PID/stat) and its wake-ups (voluntary context
# switches from /proc/PID/status) over SECONDS.
#
#   bench/idle/measure.sh [--seconds N] [--program PATH]
#
# It watches the session it runs in (WAYLAND_DISPLAY, DISPLAY); with neither,
# it starts a private Xvfb for the run.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/../.." && pwd)
seconds=60
program=$REPO/build/release/src/platform/linux/parqueta
while (($# > 0)); do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    *) sed -n '/^#   bench/p' "$0" >&2; exit 2 ;;
  esac
done
[[ -x $program ]] || { echo "no program at $program (cmake --build --preset release)" >&2; exit 2; }

work=$(mktemp -d /tmp/parqueta-idle-bench.XXXXXX)
chmod 700 "$work"
xvfb=""
watcher=""
cleanup() {
  [[ -z $watcher ]] || kill -TERM "$watcher" 2> /dev/null || true
  [[ -z $watcher ]] || wait "$watcher" 2> /dev/null || true
  [[ -z $xvfb ]] || kill -TERM "$xvfb" 2> /dev/null || true
  [[ -z $xvfb ]] || wait "$xvfb" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -z ${WAYLAND_DISPLAY:-} && -z ${DISPLAY:-} ]]; then
  Xvfb -displayfd 3 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  for ((i = 0; i < 100; i++)); do [[ -s $work/display ]] && break; sleep 0.1; done
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
fi

# An idle time well past the run: the watcher only sleeps.
XDG_RUNTIME_DIR=$work "$program" --idle $((seconds * 2 + 60)) --verbose 2> "$work/err" &
watcher=$!
sleep 2
kill -0 "$watcher" 2> /dev/null || { cat "$work/err" >&2; exit 1; }
ticks() { awk '{ print $14 + $15 }' "/proc/$watcher/stat"; }
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$watcher/status"; }
hz=$(getconf CLK_TCK)
cpu0=$(ticks)
wake0=$(switches)
sleep "$seconds"
cpu1=$(ticks)
wake1=$(switches)
sed 's/^/watcher: /' "$work/err"
awk -v t=$((cpu1 - cpu0)) -v hz="$hz" -v s="$seconds" -v w=$((wake1 - wake0)) 'BEGIN {
  printf "CPU over %d s idle: %.3f s (%d ticks of 1/%d s), %.4f %% of one core; %d wake-ups\n", s, t / hz, t, hz, 100 * t / hz / s, w
}'
