#!/usr/bin/env bash
# On a terminal parqueta-render shows its progress on one line redrawn in
# place: frames (or ticks) done of the total, the rate and the time left,
# ending with the whole count. Runs it on a pseudo-terminal made by script(1).
# (Without a terminal it prints nothing: the unit tests check that.)
# Usage: progress-terminal.sh PARQUETA_RENDER
# Exits 77 (skipped) where script(1) is missing.
set -u
render=${1:?usage: progress-terminal.sh PARQUETA_RENDER}
if ! command -v script >/dev/null 2>&1; then
  echo "SKIP: script(1) is not installed (Debian package bsdutils)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# A render that lasts a few seconds, so that the line is drawn more than once.
for kind in frames ticks; do
  if [[ $kind == frames ]]; then
    ticks=400 total=200 target=(--video "$work/clip.mkv" --every 2)
  else
    ticks=200000 total=200000 target=(--out "$work/still.bmp")
  fi
  command="$(printf '%q ' "$render" --width 320 --height 240 --ticks "$ticks" --seed 2 "${target[@]}")"
  script -qec "$command" /dev/null >"$work/screen" </dev/null
  # The redraws, one a line.
  tr '\r' '\n' <"$work/screen" | sed '/^$/d' >"$work/lines"
  if ! grep -Eq "^$kind [0-9]+ / $total, [0-9.]+ a second, [0-9]+:[0-9]{2} left *$" "$work/lines"; then
    echo "FAIL: $kind: no line with the count, the rate and the time left:"
    cat "$work/lines"
    failures=$((failures + 1))
  fi
  if ! tail -n 1 "$work/lines" | grep -Eq "^$kind $total / $total, [0-9.]+ a second *$"; then
    echo "FAIL: $kind: the last line is not the whole count:"
    cat "$work/lines"
    failures=$((failures + 1))
  fi
done
((failures == 0)) || exit 1
echo "PASS"
