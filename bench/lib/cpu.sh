# shellcheck shell=bash
# What the CPU benchmarks measure a process with.

# utime+stime of a process in clock ticks (empty when it is gone). The command
# name in field 2 may hold spaces, so count the fields after its closing
# parenthesis.
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || { echo ""; return; }
  stat=${stat##*) }
  awk '{print $12 + $13}' <<<"$stat"
}

# Wall-clock seconds, to the nanosecond.
now() { date +%s.%N; }
