# The check of bench/soak.sh: reads one surface's CSV table (a header, then
# one row a sample, the first column the seconds since the start), prints each
# figure's start, end, peak and baseline, then the CPU share early and late, and
# ends with one line: "soak SURFACE: within bounds", or the first figure out of
# bounds and status 1.
#
#   awk -F, -v surface=NAME -v warmup=SECONDS -v bounds="column=limit ..." -f soak-check.awk TABLE
#
# The baseline is the last sample at or before the warm-up; a column with a
# limit may not exceed its baseline by more than that in any later sample.
# The CPU share's growth is judged only where each third after the warm-up
# spans at least min_third seconds (default 300): over shorter spans a saver's
# share swings by several times (under Wine from 3 to 12 % of a core within a
# minute), so a short run only shows that the saver still paints.
NR == 1 { for (i = 1; i <= NF; i++) name[i] = $i; columns = NF; next }
{
  rows++
  for (i = 1; i <= columns; i++) v[rows, i] = $i
}
END {
  if (min_third == "") min_third = 300
  if (rows < 2) { print "soak " surface ": fewer than two samples"; exit 1 }
  n = split(bounds, parts, " ")
  for (k = 1; k <= n; k++) { split(parts[k], kv, "="); bound[kv[1]] = kv[2] }
  for (r = 1; r <= rows; r++) if (v[r, 1] <= warmup) base = r
  printf "%-14s %10s %10s %10s %10s %8s\n", "figure", "start", "end", "peak", "baseline", "bound"
  failure = ""
  for (i = 2; i <= columns; i++) {
    peak = v[1, i]; after = v[base, i]
    for (r = 1; r <= rows; r++) {
      if (v[r, i] + 0 > peak + 0) peak = v[r, i]
      if (r > base && v[r, i] + 0 > after + 0) after = v[r, i]
    }
    limit = (name[i] in bound) ? "+" bound[name[i]] : "-"
    printf "%-14s %10s %10s %10s %10s %8s\n", name[i], v[1, i], v[rows, i], peak, v[base, i], limit
    if ((name[i] in bound) && failure == "" && after - v[base, i] > bound[name[i]] + 0)
      failure = sprintf("%s grew by %d after the warm-up (from %s at %d s to %s; bound %s)",
                        name[i], after - v[base, i], v[base, i], v[base, 1], after, bound[name[i]])
    if (name[i] == "cpu_s") cpu = i
  }
  # CPU share (cores) over the first and the last third after the warm-up.
  span = (v[rows, 1] - v[base, 1]) / 3
  first_end = base; last_start = rows
  for (r = base; r <= rows; r++) {
    if (v[r, 1] <= v[base, 1] + span) first_end = r
    if (v[r, 1] >= v[rows, 1] - span && last_start == rows) last_start = r
  }
  if (first_end > base && last_start < rows) {
    first = (v[first_end, cpu] - v[base, cpu]) / (v[first_end, 1] - v[base, 1])
    last = (v[rows, cpu] - v[last_start, cpu]) / (v[rows, 1] - v[last_start, 1])
    judged = span >= min_third
    printf "cpu share: %.4f cores over %d-%d s, %.4f over %d-%d s (%s)\n",
      first, v[base, 1], v[first_end, 1], last, v[last_start, 1], v[rows, 1],
      judged ? sprintf("bound %.4f", 1.5 * first + 0.02) : "too short a run to judge its growth"
    if (failure == "" && judged && last > 1.5 * first + 0.02)
      failure = sprintf("cpu share grew from %.4f to %.4f cores (bound 1.5x + 0.02)", first, last)
    if (failure == "" && last <= 0.001)
      failure = sprintf("cpu share fell to %.4f cores: the saver stopped painting", last)
  }
  if (failure != "") { print "soak " surface ": " failure; exit 1 }
  print "soak " surface ": within bounds"
}
