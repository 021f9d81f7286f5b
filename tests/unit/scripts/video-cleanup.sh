#!/usr/bin/env bash
# A video appears whole or not at all: parqueta-render stopped part-way by a
# signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE), or running out of disk
# space part-way, leaves nothing in the folder and ends with a non-zero status
# (128 + the signal's number after a signal, 1 and a one-line error naming the
# file after a full disk). A SIGHUP ignored from the start (nohup) stays ignored.
# Usage: video-cleanup.sh PARQUETA_RENDER
# The full disk is a 1 MiB tmpfs mounted for the test: it needs root (or the
# right to mount); without it that case is skipped and the script exits 77
# after the others pass.
set -u
render=${1:?usage: video-cleanup.sh PARQUETA_RENDER}

# LeakSanitizer would report the memory of a process that a signal ends on purpose.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
mounted=""
pid=""
cleanup() {
  [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null
  [[ -n $mounted ]] && umount "$mounted" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Job control, so that the background renders below get SIGINT and SIGQUIT as
# they would from a terminal: without it bash starts them with both ignored.
set -m

# start_render FOLDER [IGNORED_SIGNAL]: a render far longer than the test waits,
# in the background (pid), once its temporary file is there and holds some frames.
start_render() {
  local folder=$1 ignored=${2:-}
  mkdir "$folder"
  if [[ -n $ignored ]]; then
    (trap '' "$ignored" && exec "$render" --width 320 --height 240 --ticks 1000000 --seed 4 \
      --video "$folder/clip.mkv") >/dev/null 2>"$work/err" &
  else
    "$render" --width 320 --height 240 --ticks 1000000 --seed 4 --video "$folder/clip.mkv" \
      >/dev/null 2>"$work/err" &
  fi
  pid=$!
  for _ in $(seq 100); do
    [[ -n $(ls -A "$folder") ]] && break
    sleep 0.1
  done
  [[ -n $(ls -A "$folder") ]] || fail "$folder: no temporary file appeared within 10 s"
  sleep 0.5  # some frames in it
}

for signal in INT TERM HUP QUIT PIPE; do
  folder="$work/$signal"
  start_render "$folder"
  kill -"$signal" "$pid"
  status=0
  wait "$pid" || status=$?
  pid=""
  expected=$((128 + $(kill -l "$signal")))
  ((status == expected)) || fail "SIG$signal: exit status $status, expected $expected"
  left=$(ls -A "$folder")
  if [[ -z $left ]]; then
    echo "SIG$signal: status $status, folder empty"
  else
    fail "SIG$signal: left behind: $left"
  fi
done

# Under nohup the hang-up is no reason to stop; SIGTERM still is.
start_render "$work/nohup" HUP
kill -HUP "$pid"
sleep 0.5
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  ((status == 143)) || fail "nohup: exit status $status after SIGTERM, expected 143"
  echo "nohup: SIGHUP ignored, status $status after SIGTERM"
else
  fail "nohup: the render ended on a SIGHUP that was ignored when it started"
  wait "$pid"
fi
pid=""
left=$(ls -A "$work/nohup")
[[ -z $left ]] || fail "nohup: left behind: $left"

full="$work/full"
mkdir "$full"
if ! mount -t tmpfs -o size=1m parqueta-full "$full" 2>/dev/null; then
  ((failures == 0)) || exit 1
  echo "SKIP: cannot mount a small tmpfs here (needs root) for the full-disk case"
  exit 77
fi
mounted=$full
# Lossless frames of this size (and H.264's at its best quality) fill 1 MiB
# within a few dozen frames.
for file in clip.mkv clip.mp4; do
  quality=()
  [[ $file == *.mp4 ]] && quality=(--quality 0)
  status=0
  "$render" --width 640 --height 480 --ticks 400 --seed 4 --video "$full/$file" "${quality[@]}" \
    >/dev/null 2>"$work/err" || status=$?
  err=$(cat "$work/err")
  ((status == 1)) || fail "full disk, $file: exit status $status, expected 1 ($err)"
  [[ $(wc -l <"$work/err") -eq 1 && $err == *"$file"* && $err == *"No space left on device"* ]] ||
    fail "full disk, $file: expected one line naming the file and the full disk, got: $err"
  left=$(ls -A "$full")
  [[ -z $left ]] || fail "full disk, $file: left behind: $left"
  echo "full disk, $file: status $status, \"$err\", folder empty"
done

((failures == 0)) || exit 1
echo "PASS"
