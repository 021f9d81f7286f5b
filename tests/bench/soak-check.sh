#!/usr/bin/env bash
# The soak benchmark's check (bench/lib/soak-check.awk) on small tables: a
# flat run passes, and each kind of growth after the warm-up fails with a line
# naming the figure. Mostly 2-minute tables, a sample every 10 s, baseline at 30 s.
set -uo pipefail
REPO=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/parqueta-soak-check.XXXXXX)
trap 'rm -rf "$work"' EXIT

# table NAME AWK-ROW [SECONDS STEP]: t_s,rss_kb,fds,cpu_s,server_rss_kb for
# t = 0, STEP .. SECONDS (default 120 and 10), each row computed by AWK-ROW from t.
table() {
  echo "t_s,rss_kb,fds,cpu_s,server_rss_kb" > "$work/$1.csv"
  awk "BEGIN { for (t = 0; t <= ${3:-120}; t += ${4:-10}) { $2 } }" >> "$work/$1.csv"
}
table flat 'printf "%d,%d,12,%.2f,90000\n", t, 40000 + t % 20, 0.02 * t'
table warm_up_growth 'printf "%d,%d,12,%.2f,90000\n", t, (t < 30 ? 30000 : 40000), 0.02 * t'
table memory_leak 'printf "%d,%d,12,%.2f,90000\n", t, 40000 + 50 * t, 0.02 * t'
table fd_leak 'printf "%d,40000,%d,%.2f,90000\n", t, 12 + int(t / 30), 0.02 * t'
table server_leak 'printf "%d,40000,12,%.2f,%d\n", t, 0.02 * t, 90000 + 200 * t'
# An hour, a sample a minute: the ticks cost more as time goes on.
table slower_ticks 'printf "%d,40000,12,%.2f,90000\n", t, 0.02 * t + (t > 1200 ? 0.00002 * t * t : 0)' 3600 60
# Two minutes whose CPU share swings from 3 to 12 % of a core, as under Wine.
table short_swings 'printf "%d,40000,12,%.2f,90000\n", t, (t <= 60 ? 0.03 * t : 1.8 + 0.12 * (t - 60))'
table stopped 'printf "%d,40000,12,%.2f,90000\n", t, 0.02 * (t < 60 ? t : 60)'
printf 't_s,rss_kb,fds,cpu_s,server_rss_kb\n0,40000,12,0.00,90000\n' > "$work/one_sample.csv"

# check TABLE STATUS LAST-LINE-PATTERN
failed=0
check() {
  local out status=0
  out=$(awk -F, -v surface="$1" -v warmup=30 -v bounds="rss_kb=4096 fds=2 server_rss_kb=16384" \
    -f "$REPO/bench/lib/soak-check.awk" "$work/$1.csv") || status=$?
  local last=${out##*$'\n'}
  if [[ $status != "$2" || ! $last =~ $3 ]]; then
    echo "FAIL $1: status $status, last line: $last (wanted $2 and /$3/)"
    failed=1
  else
    echo "ok   $1: $last"
  fi
}
check flat 0 'within bounds$'
check short_swings 0 'within bounds$'
check warm_up_growth 0 'within bounds$'
check memory_leak 1 '^soak memory_leak: rss_kb grew by 4500 '
check fd_leak 1 '^soak fd_leak: fds grew by 3 '
check server_leak 1 '^soak server_leak: server_rss_kb grew by 18000 '
check slower_ticks 1 '^soak slower_ticks: cpu share grew '
check stopped 1 'the saver stopped painting$'
check one_sample 1 'fewer than two samples$'
exit "$failed"
