#!/usr/bin/env bash
# Long runs of the saver, watched for what leaks: its resident memory, open
# file descriptors and CPU time, on each surface it runs on.
#
#   bench/soak.sh SURFACE[,SURFACE...] MINUTES
#
#   x11      parqueta /s on Xorg (dummy driver, one 1920x1080 monitor)
#   wayland  parqueta --backend wayland /s on headless sway (one 1920x1080 output)
#   wine     Parqueta.scr /s under Wine on Xorg (an X server of its own), also
#            its handles, GDI objects
#            and USER objects (windows), counted by resourceprobe.exe
#   web      the page in headless Chromium at 1920x1080: its JS heap (after a
#            forced collection), and its renderer processes' memory, files and
#            CPU, and the GPU process's memory
#
# Several surfaces run at once, each on a display server of its own: on a
# shared one only the saver on top would pay for showing its picture, and which
# one is on top may change during the run. Each is
# sampled once at the start and then every SOAK_INTERVAL seconds (default 60;
# 10 for runs under 5 minutes, so a 2-minute run has 13 samples). A table per
# surface goes to SOAK_OUT (default: a new /tmp/parqueta-soak.XXXXXX, kept), as
# CSV, and to the output, aligned, with each figure's start, end and peak.
#
# The bounds. The sample at the end of the warm-up (a quarter of the run, at
# most 60 s: minute 1 of an hour) is the baseline; no later sample may exceed
# it by more than:
#   rss_kb         the saver's resident memory: 4 MB (x11, wayland), 8 MB (wine,
#                  whose loader maps libraries lazily), 32 MB (web: the
#                  renderers, whose caches and heaps grow in steps)
#   server_rss_kb  the display server's (Xorg, sway) or wineserver's: 16 MB
#   gpu_rss_kb     Chromium's GPU process: 32 MB
#   heap_kb        the page's live JS heap: 2 MB
#   fds            2 (x11, wayland, wine); 8 for the renderers
#   handles        8 (Wine opens a few lazily: a thread, a registry key)
#   gdi, user      2 and 0: the saver makes its bitmaps and windows once
# and its CPU share over the last third of the time after the warm-up may be
# at most 1.5 times that over the first third plus 2 % of a core (a tick that
# costs more as time goes on; judged in runs of 16 minutes or more, whose thirds
# span 5 minutes: over half a minute the share swings by several times, under
# Wine from 3 to 12 % of a core), and more than 0.1 % of a core (it still paints).
# The first figure out of bounds ends the run with status 1 and one line naming
# it; 2 is a usage or set-up error.
#
# The build trees are in PARQUETA_BUILD_ROOT (default build): release for
# parqueta, win64 for Parqueta.scr and resourceprobe.exe, web for the page
# (scripts/web.sh --build, and npm ci in tests/web). As root (sway runs as an
# unprivileged user, made if missing).
set -uo pipefail
export LC_ALL=C

REPO=$(cd "$(dirname "$0")/.." && pwd)
BUILD_ROOT=${PARQUETA_BUILD_ROOT:-$REPO/build}
E2E_DIR=$REPO/tests/e2e

usage() {
  sed -n '/^#   bench\/soak.sh/p' "$0" | sed 's/^# \{0,1\}//' >&2
  echo "SURFACE: x11, wayland, wine or web; MINUTES: a positive whole number" >&2
  exit 2
}
(($# == 2)) || usage
IFS=, read -r -a surfaces <<< "$1"
minutes=$2
[[ $minutes =~ ^[1-9][0-9]*$ ]] || usage
((${#surfaces[@]} > 0)) || usage
for surface in "${surfaces[@]}"; do
  case $surface in x11 | wayland | wine | web) ;; *) usage ;; esac
done
has() { [[ " ${surfaces[*]} " == *" $1 "* ]]; }

seconds=$((minutes * 60))
interval=${SOAK_INTERVAL:-$((minutes < 5 ? 10 : 60))}
[[ $interval =~ ^[1-9][0-9]*$ ]] || { echo "soak: SOAK_INTERVAL must be a positive number of seconds" >&2; exit 2; }
warmup=$((seconds / 4 < 60 ? seconds / 4 : 60))
warmup=$(((warmup + interval - 1) / interval * interval)) # on a sample

OUT=${SOAK_OUT:-$(mktemp -d /tmp/parqueta-soak.XXXXXX)}
mkdir -p "$OUT" || exit 2
WORK=$(mktemp -d /tmp/parqueta-soak-run.XXXXXX)
chmod 755 "$WORK"

parqueta=$BUILD_ROOT/release/src/platform/linux/parqueta
scr=$BUILD_ROOT/win64/src/platform/win32/Parqueta.scr
resourceprobe=$BUILD_ROOT/win64/tests/e2e/tools/resourceprobe.exe
need() { [[ -e $1 ]] || { echo "soak: no $1 ($2)" >&2; exit 2; }; }
{ has x11 || has wayland; } && need "$parqueta" "build the release preset"
has wine && need "$scr" "build the win64 preset" && need "$resourceprobe" "build the win64 preset"
has web && need "$REPO/build/web/index.html" "scripts/web.sh --build" &&
  need "$REPO/tests/web/node_modules/puppeteer-core" "npm ci in tests/web"

# shellcheck source=tests/e2e/lib/display.sh
source "$E2E_DIR/lib/display.sh"
# shellcheck source=tests/e2e/lib/sway.sh
source "$E2E_DIR/lib/sway.sh"
# shellcheck source=tests/e2e/lib/wine.sh
has wine && source "$E2E_DIR/lib/wine.sh"

declare -A SAVER_PID=() SERVER_PID=()
WEB_PID=""
# The X11 saver's X server, while the current one is Wine's.
X11_DISPLAY_PID=""
X11_DISPLAY_NUMBER=""
X11_DISPLAY_DIR=""

# shellcheck disable=SC2317  # run by the EXIT trap
cleanup() {
  local surface pid
  for surface in "${!SAVER_PID[@]}"; do
    pid=${SAVER_PID[$surface]}
    kill -TERM "$pid" 2> /dev/null && wait "$pid" 2> /dev/null
  done
  [[ -n $WEB_PID ]] && kill -TERM "$WEB_PID" 2> /dev/null && wait "$WEB_PID" 2> /dev/null
  has wine && wine_prefix_destroy > /dev/null 2>&1
  sway_stop > /dev/null 2>&1
  display_stop > /dev/null 2>&1
  if [[ -n $X11_DISPLAY_PID ]]; then
    DISPLAY_PID=$X11_DISPLAY_PID DISPLAY_NUMBER=$X11_DISPLAY_NUMBER DISPLAY_DIR=$X11_DISPLAY_DIR \
      display_stop > /dev/null 2>&1
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- figures of a Linux process ------------------------------------------------

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2> /dev/null; }
fd_count() { find "/proc/$1/fd" -mindepth 1 -maxdepth 1 2> /dev/null | wc -l; }
cpu_seconds() {
  local stat
  stat=$(cat "/proc/$1/stat" 2> /dev/null) || return 1
  stat=${stat##*) }
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($12 + $13) / hz }' <<< "$stat"
}

# ---- the surfaces ----------------------------------------------------------------

# The Linux saver with a private home and runtime folder (its single-instance
# lock lives there, so other savers on this machine do not stop it).
start_linux_saver() {
  local surface=$1
  shift
  mkdir -p "$WORK/$surface/home" "$WORK/$surface/run"
  chmod 700 "$WORK/$surface/run"
  env HOME="$WORK/$surface/home" XDG_RUNTIME_DIR="$WORK/$surface/run" "$@" \
    > "$WORK/$surface.log" 2>&1 < /dev/null &
  SAVER_PID[$surface]=$!
}

start_wine_saver() {
  wine_prefix_create win64 > "$WORK/wine-prefix.log" 2>&1 ||
    { cat "$WORK/wine-prefix.log" >&2; echo "soak: no Wine prefix" >&2; exit 2; }
  local folder=$WINEPREFIX/drive_c/soak
  mkdir -p "$folder"
  cp "$scr" "$resourceprobe" "$folder/"
  (cd "$folder" && exec env WINELOADER="$WINE_LOADER64" "$WINE_LOADER64" Parqueta.scr /s) \
    > "$WORK/wine.log" 2>&1 < /dev/null &
  SAVER_PID[wine]=$!
  # Its wineserver: the one started for this prefix.
  local i pid
  for ((i = 0; i < 100; i++)); do
    for pid in $(pgrep '^wineserver'); do
      # (another prefix's server may end meanwhile)
      if { tr '\0' '\n' < "/proc/$pid/environ"; } 2> /dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
        SERVER_PID[wine]=$pid
        return 0
      fi
    done
    sleep 0.1
  done
  echo "soak: no wineserver for $WINEPREFIX" >&2
  exit 2
}

# Until Wine has started Parqueta.scr (its first start in a new prefix takes
# seconds).
wait_wine_saver() {
  local i
  for ((i = 0; i < 60; i++)); do
    wine_resources > /dev/null && return 0
    kill -0 "${SAVER_PID[wine]}" 2> /dev/null || break
    sleep 1
  done
  echo "soak: Parqueta.scr did not start under Wine; its output:" >&2
  tail -n 5 "$WORK/wine.log" >&2
  exit 2
}

# "handles gdi user" of Parqueta.scr, from inside Wine.
wine_resources() {
  local line
  line=$(timeout -k 5 30 env WINELOADER="$WINE_LOADER64" "$WINE_LOADER64" \
    "$WINEPREFIX/drive_c/soak/resourceprobe.exe" Parqueta.scr 2> "$WORK/resourceprobe.err" | tr -d '\r')
  [[ $line =~ handles=([0-9]+).*gdi=([0-9]+).*user=([0-9]+) ]] || return 1
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]}"
}

columns_of() {
  case $1 in
    wine) echo "t_s,rss_kb,fds,cpu_s,server_rss_kb,handles,gdi,user" ;;
    web) echo "t_s,rss_kb,fds,cpu_s,gpu_rss_kb,heap_kb,ticks" ;;
    *) echo "t_s,rss_kb,fds,cpu_s,server_rss_kb" ;;
  esac
}

bounds_of() {
  case $1 in
    x11 | wayland) echo "rss_kb=4096 fds=2 server_rss_kb=16384" ;;
    wine) echo "rss_kb=8192 fds=2 server_rss_kb=16384 handles=8 gdi=2 user=0" ;;
    web) echo "rss_kb=32768 fds=8 gpu_rss_kb=32768 heap_kb=2048" ;;
  esac
}

# sample SURFACE T: one CSV row; false when the saver is gone.
sample() {
  local surface=$1 t=$2 pid=${SAVER_PID[$1]} server=${SERVER_PID[$1]} rss fds cpu row
  kill -0 "$pid" 2> /dev/null || return 1
  rss=$(rss_kb "$pid") && fds=$(fd_count "$pid") && cpu=$(cpu_seconds "$pid") || return 1
  row="$t,$rss,$fds,$cpu,$(rss_kb "$server")"
  if [[ $surface == wine ]]; then
    local resources
    resources=$(wine_resources) || { echo "soak: resourceprobe failed: $(cat "$WORK/resourceprobe.err")" >&2; return 1; }
    row+=",${resources// /,}"
  fi
  echo "$row" >> "$OUT/$surface.csv"
}

echo "soak: ${surfaces[*]} for $minutes min, a sample every $interval s, baseline at $warmup s; tables in $OUT"
start_x_server() {
  display_start "1920x1080+0+0" > "$WORK/display-$1.log" 2>&1 ||
    { cat "$WORK/display-$1.log" >&2; echo "soak: the X server for $1 did not start" >&2; exit 2; }
}
if has x11; then
  start_x_server x11
  SERVER_PID[x11]=$DISPLAY_PID
  start_linux_saver x11 env -u WAYLAND_DISPLAY "$parqueta" --backend x11 /s
fi
if has wine; then
  if has x11; then
    X11_DISPLAY_PID=$DISPLAY_PID
    X11_DISPLAY_NUMBER=$DISPLAY_NUMBER
    X11_DISPLAY_DIR=$DISPLAY_DIR
    DISPLAY_PID=""
    DISPLAY_NUMBER=""
    DISPLAY_DIR=""
  fi
  start_x_server wine
  start_wine_saver
  wait_wine_saver
fi
if has wayland; then
  # shellcheck disable=SC2119  # the default background
  if ! { sway_start && sway_use "1920x1080+0+0"; } > "$WORK/sway.log" 2>&1; then
    cat "$WORK/sway.log" >&2
    echo "soak: sway did not start" >&2
    exit 2
  fi
  SERVER_PID[wayland]=$SWAY_PID
  start_linux_saver wayland "$parqueta" --backend wayland /s
fi
if has web; then
  node "$REPO/bench/web/soak.mjs" --seconds "$seconds" --interval "$interval" --out "$OUT/web.csv" \
    > "$WORK/web.log" 2>&1 &
  WEB_PID=$!
fi

# The savers paint from their first second; the first sample waits for that.
sleep 3
native=()
for surface in "${surfaces[@]}"; do
  [[ $surface == web ]] && continue
  native+=("$surface")
  columns_of "$surface" > "$OUT/$surface.csv"
done
started=$SECONDS
for ((t = 0; t <= seconds; t += interval)); do
  while ((SECONDS - started < t)); do sleep 0.5; done
  for surface in "${native[@]}"; do
    if ! sample "$surface" "$t"; then
      echo "soak: the saver on $surface ended after $t s; its output:" >&2
      tail -n 5 "$WORK/$surface.log" >&2
      exit 1
    fi
  done
done
if [[ -n $WEB_PID ]]; then
  status=0
  wait "$WEB_PID" || status=$?
  WEB_PID=""
  if ((status != 0)); then
    cat "$WORK/web.log" >&2
    echo "soak: the page's run failed" >&2
    exit 1
  fi
fi

# ---- the tables and the bounds ---------------------------------------------------

# report SURFACE: the table, each figure's start, end and peak, and the check.
report() {
  local surface=$1
  echo
  echo "== $surface, $minutes min"
  awk -F, '{ printf "%6s", $1; for (i = 2; i <= NF; i++) printf " %13s", $i; print "" }' "$OUT/$surface.csv"
  awk -F, -v surface="$surface" -v warmup="$warmup" -v bounds="$(bounds_of "$surface")" \
    -f "$REPO/bench/lib/soak-check.awk" "$OUT/$surface.csv"
}

status=0
for surface in "${surfaces[@]}"; do
  report "$surface" | tee -a "$WORK/report"
  ((PIPESTATUS[0] == 0)) || status=1
done
# With several surfaces, what failed again at the end, one line each.
if ((status != 0 && ${#surfaces[@]} > 1)); then
  echo
  grep '^soak [a-z0-9]*: ' "$WORK/report" | grep -v ': within bounds$'
fi
exit "$status"
