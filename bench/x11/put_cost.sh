#!/usr/bin/env bash
# What one XShmPutImage costs on Xorg with the dummy driver, counted in pixels:
# the figure the X11 surface merges a tick's areas by (kPutCost in
# src/platform/x11/X11Surface.cpp).
#
# Run by hand (not part of CI), as root (Xorg runs as root here):
#
#   cmake --build build/release --target parqueta-put-cost
#   bash bench/x11/put_cost.sh [--probe PATH]
#
# Runs parqueta-put-cost with a few mixes of puts and sizes, reads the CPU time
# of the client and of Xorg for each, and fits cost = a * puts + b * pixels by
# least squares. Prints each run and a / b, the pixels one put is worth.
# SCALE=N runs N times as many frames (default 4), for steadier figures.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
probe="$root/build/release/bench/x11/parqueta-put-cost"
while [ $# -gt 0 ]; do
  case "$1" in
    --probe) probe=$2; shift 2 ;;
    *) echo "usage: $0 [--probe PATH]" >&2; exit 2 ;;
  esac
done
[ -x "$probe" ] || { echo "parqueta-put-cost is not built at $probe" >&2; exit 1; }

# shellcheck source=tests/e2e/lib/display.sh disable=SC1091
source "$root/tests/e2e/lib/display.sh"
# shellcheck source=bench/lib/cpu.sh
source "$root/bench/lib/cpu.sh"
trap 'display_stop 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
display_start "1920x1080+0+0" >/dev/null
tck=$(getconf CLK_TCK)

# PUTS SIZE FRAMES: few large puts, many small ones, and mixes between.
runs=("400 1 1500" "400 7 1500" "100 7 4000" "1000 7 600" "25 64 3000" "4 256 1500" "1 1080 400" "50 32 3000")
results=()
printf '%6s %6s %7s %10s %10s %12s %12s\n' puts size frames client_s server_s puts_total pixels_total
for run in "${runs[@]}"; do
  read -r puts size frames <<<"$run"
  frames=$((frames * ${SCALE:-4}))
  s0=$(cpu_ticks "$DISPLAY_PID")
  line=$("$probe" "$puts" "$size" "$frames")
  s1=$(cpu_ticks "$DISPLAY_PID")
  client=$(awk '{print $4}' <<<"$line")
  server=$(awk -v a="$s0" -v b="$s1" -v t="$tck" 'BEGIN {printf "%.3f", (b - a) / t}')
  total_puts=$((puts * frames))
  total_pixels=$((puts * size * size * frames))
  printf '%6s %6s %7s %10s %10s %12s %12s\n' "$puts" "$size" "$frames" "$client" "$server" "$total_puts" "$total_pixels"
  results+=("$total_puts $total_pixels $client $server")
done

# Least squares with no constant term, for the server alone and for both.
printf '%s\n' "${results[@]}" | awk '{
  p = $1; x = $2; for (k = 0; k < 2; k++) { y = (k == 0 ? $4 : $3 + $4)
    spp[k] += p * p; sxx[k] += x * x; spx[k] += p * x; spy[k] += p * y; sxy[k] += x * y } }
  END { for (k = 0; k < 2; k++) {
    d = spp[k] * sxx[k] - spx[k] * spx[k]
    a = (spy[k] * sxx[k] - sxy[k] * spx[k]) / d; b = (sxy[k] * spp[k] - spy[k] * spx[k]) / d
    printf "%-16s %.3f us a put, %.3f ns a pixel: a put costs %.0f pixels\n",
      (k == 0 ? "server:" : "client + server:"), a * 1e6, b * 1e9, a / b } }'
