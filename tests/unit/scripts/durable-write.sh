#!/usr/bin/env bash
# A written picture survives a power cut: parqueta-render, traced with strace,
# must flush its temporary file to disk before renaming it over the target, and
# flush the folder after the rename so the new name itself is on disk.
# Usage: durable-write.sh PARQUETA_RENDER
# Exits 77 (skipped) where strace is missing or cannot trace here.
set -u
render=${1:?usage: durable-write.sh PARQUETA_RENDER}

if ! command -v strace >/dev/null 2>&1; then
  echo "SKIP: strace is not installed (Debian package strace)"
  exit 77
fi
if ! strace -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace cannot trace processes here"
  exit 77
fi

# LeakSanitizer cannot run under ptrace; a sanitized build is leak-checked elsewhere.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"
target="$work/out/picture.png"

if ! strace -f -qq -o "$work/trace" -e trace=openat,fsync,fdatasync,rename,renameat,renameat2 \
    "$render" --width 64 --height 48 --ticks 3 --seed 7 --out "$target" >/dev/null; then
  echo "FAIL: parqueta-render did not write $target"
  exit 1
fi

# Follows the temporary file's descriptor from its creation to the rename, then
# the folder's descriptor after it; prints what is missing, nothing when all is well.
problems=$(awk -v folder="$work/out" -v target="$target" '
  function fd_of(line) { sub(/.*= /, "", line); return line + 0 }
  # The first quoted argument of a call.
  function first_path(line,   rest) { rest = line; sub(/^[^"]*"/, "", rest); sub(/".*/, "", rest); return rest }
  / openat\(/ && index($0, "\"" folder "/.picture.png.tmp-") && / = [0-9]+$/ {
    temp = first_path($0); tempFd = fd_of($0); tempSynced = 0; next
  }
  /(fsync|fdatasync)\(/ {
    fd = $0; sub(/.*sync\(/, "", fd); sub(/\).*/, "", fd); fd += 0
    if (temp != "" && !renamed && fd == tempFd && / = 0$/) tempSynced = 1
    if (renamed && folderFd != "" && fd == folderFd && / = 0$/) folderSynced = 1
    next
  }
  /rename(at2?)?\(/ && temp != "" && index($0, "\"" temp "\"") && index($0, "\"" target "\"") && / = 0/ {
    renamed = 1; syncedBeforeRename = tempSynced; next
  }
  renamed && / openat\(/ && index($0, "\"" folder "\"") && /O_DIRECTORY/ && / = [0-9]+$/ {
    folderFd = fd_of($0); next
  }
  END {
    if (temp == "") { print "no temporary file was created beside the target"; exit }
    if (!renamed) { print "the temporary file was not renamed over the target"; exit }
    if (!syncedBeforeRename) print "the temporary file was not flushed to disk (fsync) before the rename"
    if (!folderSynced) print "the folder was not flushed to disk (fsync) after the rename"
  }' "$work/trace")

if [[ -n $problems ]]; then
  while IFS= read -r problem; do echo "FAIL: $problem"; done <<<"$problems"
  echo "--- trace:"
  grep -v -e '/lib' -e '/usr/' -e '/etc/' "$work/trace"
  exit 1
fi
echo "PASS: data flushed before the rename, folder flushed after it"
