#!/usr/bin/env bash
# What the saver costs a user on X: CPU time of the client and of the X server
# while it runs, against the floor program and a few XScreenSaver 2D hacks.
#
# Run by hand (not part of CI), as root so missing packages can be installed:
#
#   cmake --build build/release --target parqueta parqueta-disc-floor
#   bash bench/x11/measure.sh [--saver PATH] [--floor PATH] [--old PATH]
#
# --old PATH runs another build of parqueta right after this one, and the last
# lines give new / old (client plus server), so a change is measured side by
# side with what it replaces in one run.
#
# It starts its own Xvfb (1920x1080x24, a free display number), then runs each
# program alone for RUN_SECONDS (default 30) after WARMUP_SECONDS (default 5)
# and reads utime+stime from /proc/PID/stat of the client and of Xvfb before
# and after. Fourteen runs: about nine minutes with the defaults. Times are
# scaled to exactly 30 s of wall clock.
#
# HACKS="qix wander" measures only those hacks (HACKS="" none), and
# FLOOR_VARIANTS=1 adds the floor with --completion and with --no-shm.
#
# Goals read off the last lines: the saver within 1.5x of the floor (client
# plus server), and below the median of the hacks.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
saver="$root/build/release/src/platform/linux/parqueta"
floor="$root/build/release/bench/x11/parqueta-disc-floor"
old=""
RUN_SECONDS=${RUN_SECONDS:-30}
WARMUP_SECONDS=${WARMUP_SECONDS:-5}
hackdir=/usr/libexec/xscreensaver
read -r -a hacks <<<"${HACKS-attraction squiral qix wander greynetic halftone}"
FLOOR_VARIANTS=${FLOOR_VARIANTS:-0}

while [ $# -gt 0 ]; do
  case "$1" in
    --saver) saver=$2; shift 2 ;;
    --floor) floor=$2; shift 2 ;;
    --old) old=$2; shift 2 ;;
    *) echo "usage: $0 [--saver PATH] [--floor PATH] [--old PATH]" >&2; exit 2 ;;
  esac
done
[ -z "$old" ] || [ -x "$old" ] || { echo "the old parqueta is not built at $old" >&2; exit 1; }

# --- what it needs ------------------------------------------------------------
missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdpyinfo >/dev/null || missing+=(x11-utils)
command -v pgrep >/dev/null || missing+=(procps)
# Debian 12 ships these six hacks in xscreensaver-data-extra, not in -data.
for h in "${hacks[@]}"; do
  [ -x "$hackdir/$h" ] || { missing+=(xscreensaver-data xscreensaver-data-extra); break; }
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root, or install them)" >&2
    exit 1
  fi
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi

tck=$(getconf CLK_TCK)
work=$(mktemp -d /tmp/parqueta-x11-measure.XXXXXX)
xvfb_pid=""
client_pid=""

cleanup() {
  if [ -n "$client_pid" ] && kill -0 "$client_pid" 2>/dev/null; then
    kill -KILL "$client_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$xvfb_pid" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# shellcheck source=bench/lib/cpu.sh
source "$root/bench/lib/cpu.sh"

# --- the server -----------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  grep -q . "$work/display" 2>/dev/null && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
display=":$(head -n1 "$work/display")"
[ "$display" != ":" ] || { echo "Xvfb did not report its display" >&2; exit 1; }
export DISPLAY=$display
unset XSCREENSAVER_WINDOW
info=$(xdpyinfo -queryExtensions)
geometry=$(awk '/dimensions:/ {print $2}' <<<"$info" | head -n1)
shm=$(grep -c 'MIT-SHM' <<<"$info" || true)
echo "Xvfb on $DISPLAY, $geometry, MIT-SHM $([ "$shm" -gt 0 ] && echo yes || echo no);" \
  "${WARMUP_SECONDS} s warm-up, ${RUN_SECONDS} s measured, CPU seconds per 30 s"
echo

rows=()     # "name|client|server|total" per measured program
notes=()

# run NAME COMMAND...: one program alone; appends a row, or a note when it fails.
run() {
  local name=$1; shift
  "$@" >"$work/client.log" 2>&1 &
  client_pid=$!
  sleep "$WARMUP_SECONDS"
  if ! kill -0 "$client_pid" 2>/dev/null; then
    wait "$client_pid" 2>/dev/null || true
    notes+=("$name: exited during warm-up: $(tail -n1 "$work/client.log")")
    client_pid=""
    return
  fi
  local c0 s0 t0 c1 s1 t1
  c0=$(cpu_ticks "$client_pid"); s0=$(cpu_ticks "$xvfb_pid"); t0=$(now)
  sleep "$RUN_SECONDS"
  c1=$(cpu_ticks "$client_pid"); s1=$(cpu_ticks "$xvfb_pid"); t1=$(now)
  if [ -z "$c1" ] || ! kill -0 "$client_pid" 2>/dev/null; then
    wait "$client_pid" 2>/dev/null || true
    notes+=("$name: exited while measured: $(tail -n1 "$work/client.log")")
    client_pid=""
    return
  fi
  kill -TERM "$client_pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$client_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
  client_pid=""
  rows+=("$(awk -v n="$name" -v c0="$c0" -v c1="$c1" -v s0="$s0" -v s1="$s1" \
    -v t0="$t0" -v t1="$t1" -v tck="$tck" 'BEGIN {
      k = 30 / (t1 - t0) / tck; c = (c1 - c0) * k; s = (s1 - s0) * k
      printf "%s|%.2f|%.2f|%.2f", n, c, s, c + s }')")
  printf '  %-38s %s\n' "$name" "${rows[-1]#*|}" | tr '|' ' '
}

echo "running:"
if [ -x "$saver" ]; then
  run "parqueta /s" "$saver" /s
else
  notes+=("parqueta: not built at $saver; skipped")
fi
[ -z "$old" ] || run "parqueta /s (old)" "$old" /s
if [ -x "$floor" ]; then
  run "parqueta-disc-floor" "$floor"
  if [ "$FLOOR_VARIANTS" = 1 ]; then
    run "parqueta-disc-floor --completion" "$floor" --completion
    run "parqueta-disc-floor --no-shm" "$floor" --no-shm
  fi
else
  notes+=("parqueta-disc-floor: not built at $floor; skipped")
fi
for h in "${hacks[@]}"; do
  run "$h -root" "$hackdir/$h" -root
  run "$h -root -delay 40000" "$hackdir/$h" -root -delay 40000
done

# --- the table ------------------------------------------------------------------
echo
printf '%-30s %10s %10s %10s\n' program "client s" "server s" "total s"
printf '%-30s %10s %10s %10s\n' ------- -------- -------- -------
for r in "${rows[@]}"; do
  IFS='|' read -r n c s t <<<"$r"
  printf '%-30s %10s %10s %10s\n' "$n" "$c" "$s" "$t"
done
echo

total_of() {
  local r
  for r in "${rows[@]}"; do
    [ "${r%%|*}" = "$1" ] && { echo "${r##*|}"; return; }
  done
  echo ""
}
median() { sort -g | awk '{v[NR] = $1} END {
  if (NR == 0) { print ""; exit }
  if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
hack_totals() {
  local r
  for r in "${rows[@]}"; do
    case "${r%%|*}" in parqueta*) ;; *"$1") echo "${r##*|}" ;; esac
  done
}
med_all=$(hack_totals "" | median)
med_default=$(hack_totals "-root" | median)
med_40=$(hack_totals "-delay 40000" | median)
if [ -n "$med_all" ]; then
  echo "median of the hacks' totals: $med_all s" \
    "(default delays ${med_default:-n/a} s, -delay 40000 ${med_40:-n/a} s)"
fi

saver_total=$(total_of "parqueta /s")
floor_total=$(total_of "parqueta-disc-floor")
if [ -n "$saver_total" ] && [ -n "$floor_total" ]; then
  awk -v s="$saver_total" -v f="$floor_total" -v m="$med_all" 'BEGIN {
    if (f > 0) printf "saver / floor: %.2fx (goal: at most 1.5x) %s\n", s / f, (s <= 1.5 * f ? "met" : "NOT met")
    else print "saver / floor: floor measured 0 s"
    if (m != "") printf "saver vs hacks median: %.2f s vs %.2f s %s\n", s, m, (s < m ? "below: met" : "NOT below")
  }'
elif [ -n "$floor_total" ]; then
  echo "saver / floor: no saver run"
fi
old_total=$(total_of "parqueta /s (old)")
if [ -n "$saver_total" ] && [ -n "$old_total" ]; then
  awk -v n="$saver_total" -v o="$old_total" 'BEGIN {
    if (o > 0) printf "new / old: %.2fx (goal: at most 0.75x) %s\n", n / o, (n <= 0.75 * o ? "met" : "NOT met") }'
fi
for n in "${notes[@]}"; do echo "note: $n"; done
