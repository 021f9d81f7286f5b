#!/usr/bin/env bash
# The KDE smoke test: the Linux saver on a headless KWin (KDE Plasma's
# compositor, lib/kwin.sh) with two outputs of 1280 x 720 logical pixels at
# scale 1.5. KWin offers layer-shell and fractional scales, but no screen
# copy and no input for ordinary clients: what is checked is read from the
# saver's own protocol log (WAYLAND_DEBUG=1, lib/wlclient.sh):
#   - each output has a layer surface of namespace parqueta, configured to
#     the output's logical size, whose buffers have the output's real pixels
#     (its mode, 1920 x 1080) shown through a viewport of the logical size;
#   - KWin keeps drawing both (frame callbacks keep coming for new buffers);
#   - SIGTERM ends the saver with 0, having said nothing, and KWin never sent
#     a protocol error;
#   - the idle watcher (parqueta --idle 2) names KWin's ext_idle_notifier_v1,
#     starts the saver once 2 s pass with no input (KWin takes none from
#     ordinary clients), and SIGTERM ends it with 0 and its saver with it.
#
#   tests/e2e/kde.sh [--build-root DIR] [--keep]
#
#   --build-root  the folder holding the build trees (default: build); the
#                 program is DIR/release/src/platform/linux/parqueta
#   --keep        keep the scratch folder (the protocol log, KWin's log)
#
# Runs as root (the compositor runs as an unprivileged user it makes). The
# last line is "N passed, M failed"; the exit status is 1 when a check
# failed, 2 on a usage or set-up error.
set -uo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
REPO=$(cd "$E2E_DIR/../.." && pwd)
build_root=$REPO/build
keep=0
while (($# > 0)); do
  case $1 in
    --build-root) (($# > 1)) || exit 2; build_root=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    *) sed -n '/^#   tests/,/^#   --keep/p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
PARQUETA=$build_root/release/src/platform/linux/parqueta
[[ -x $PARQUETA ]] || { echo "kde: no program at $PARQUETA" >&2; exit 2; }
for tool in kwin_wayland dbus-daemon setpriv; do
  command -v "$tool" > /dev/null || { echo "kde: no $tool (scripts/lib/deps.sh kde)" >&2; exit 2; }
done

# shellcheck source=tests/e2e/lib/kwin.sh
source "$E2E_DIR/lib/kwin.sh"
# shellcheck source=tests/e2e/lib/wlclient.sh
source "$E2E_DIR/lib/wlclient.sh"

OUTPUTS=2
WIDTH=1280
HEIGHT=720
SCALE=1.5
PIXELS=$(awk -v w=$WIDTH -v h=$HEIGHT -v s=$SCALE 'BEGIN { printf "%dx%d", w * s, h * s }')

T=$(mktemp -d /tmp/parqueta-kde.XXXXXX)
mkdir -m 700 "$T/run"
PQ=""
cleanup() {
  local status=$?
  [[ -n $PQ ]] && kill -KILL "$PQ" 2> /dev/null
  [[ -n $KWIN_DIR ]] && cp "$KWIN_DIR/kwin.log" "$T/" 2> /dev/null
  kwin_stop
  if ((keep)); then echo "kde: kept $T" >&2; else rm -rf "$T"; fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

passed=0
failed=0
# check WHAT COMMAND...: a check passes when COMMAND succeeds.
check() {
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "PASS $what"
  else
    failed=$((failed + 1))
    echo "FAIL $what"
  fi
}

started=$SECONDS
kwin_start "$OUTPUTS" "$WIDTH" "$HEIGHT" "$SCALE" || { echo "kde: KWin did not start" >&2; exit 2; }
echo "== KWin up in $((SECONDS - started)) s: $WAYLAND_DISPLAY, $OUTPUTS outputs of ${WIDTH}x$HEIGHT at $SCALE"

: > "$T/err"
: > "$T/wayland.log"
exec {split}> >(wlclient_split "$T/wayland.log" "$T/err")
XDG_RUNTIME_DIR=$T/run HOME=$T WAYLAND_DEBUG=1 timeout -k 3 90 "$PARQUETA" /s > "$T/out" 2>&"$split" < /dev/null &
PQ=$!
exec {split}>&-

# surfaces: the saver's surfaces, once each has been drawn five times.
surfaces() { wlclient_surfaces "$T/wayland.log" | grep '^surface='; }
all_drawn() {
  local -a lines
  mapfile -t lines < <(surfaces)
  ((${#lines[@]} == OUTPUTS)) || return 1
  local line
  for line in "${lines[@]}"; do (($(wlclient_field "$line" dones) >= 5)) || return 1; done
}
for ((i = 0; i < 400; i++)); do
  all_drawn && break
  kill -0 "$PQ" 2> /dev/null || break
  sleep 0.05
done
before=$(surfaces)
printf '%s\n' "$before"

# covers LINE: the surface covers its own output in its real pixels.
covers() {
  local line=$1
  [[ $(wlclient_field "$line" role)/$(wlclient_field "$line" app) == layer/parqueta ]] &&
    [[ $(wlclient_field "$line" configured) == "${WIDTH}x$HEIGHT" ]] &&
    [[ $(wlclient_field "$line" mode) == "$PIXELS" && $(wlclient_field "$line" buffer) == "$PIXELS" ]] &&
    [[ $(wlclient_field "$line" viewport) == "${WIDTH}x$HEIGHT" && $(wlclient_field "$line" attached) == yes ]]
}
every_output_covered() {
  local -a lines
  mapfile -t lines <<< "$before"
  ((${#lines[@]} == OUTPUTS)) || return 1
  local line places=""
  for line in "${lines[@]}"; do
    covers "$line" || return 1
    places+=" $(wlclient_field "$line" output | sed 's/^[^+]*//')"
  done
  # One surface per output: their places differ.
  (($(tr ' ' '\n' <<< "$places" | sed '/^$/d' | sort -u | wc -l) == OUTPUTS))
}
check "a layer surface on each of the $OUTPUTS outputs, ${WIDTH}x$HEIGHT logical, $PIXELS real pixels" \
  every_output_covered

sleep 2
after=$(surfaces)
# keeps_painting: each surface was drawn ten more times in two seconds, each
# time with new pixels committed.
keeps_painting() {
  local -a was now
  mapfile -t was <<< "$before"
  mapfile -t now <<< "$after"
  ((${#now[@]} == OUTPUTS)) || return 1
  local i
  for i in "${!now[@]}"; do
    (($(wlclient_field "${now[$i]}" dones) >= $(wlclient_field "${was[$i]}" dones) + 10)) || return 1
    (($(wlclient_field "${now[$i]}" commits) >= $(wlclient_field "${was[$i]}" commits) + 10)) || return 1
  done
}
check "KWin keeps drawing every surface" keeps_painting
printf '%s\n' "$after"

status=""
# pq_ended: waits up to 10 s for PQ to end; status is its exit status.
pq_ended() {
  local i
  for ((i = 0; i < 200; i++)); do
    kill -0 "$PQ" 2> /dev/null || break
    sleep 0.05
  done
  status=0
  wait "$PQ" || status=$?
  PQ=""
}
ends_on_sigterm() {
  kill -TERM "$(pgrep -P "$PQ" -x parqueta)" 2> /dev/null || return 1
  pq_ended
  [[ $status == 0 ]]
}
check "SIGTERM ends it with 0" ends_on_sigterm
for ((i = 0; i < 100; i++)); do [[ -e $T/err.done ]] && break; sleep 0.05; done
says_nothing() { [[ -z $(cat "$T/out" "$T/err") ]]; }
check "it says nothing" says_nothing
no_protocol_error() { ! wlclient_surfaces "$T/wayland.log" | grep '^error '; }
check "KWin sent no protocol error" no_protocol_error
[[ -s $T/err ]] && sed 's/^/stderr: /' "$T/err"

# The idle watcher: with no input at all here, the saver starts 2 s on.
mkdir -m 700 "$T/idle-run"
XDG_RUNTIME_DIR=$T/idle-run HOME=$T timeout -k 3 60 "$PARQUETA" --idle 2 --verbose > "$T/idle.out" 2> "$T/idle.err" < /dev/null &
PQ=$!
watcher=""
idle_saver() { [[ -n $watcher ]] && pgrep -P "$watcher" -f -- '^parqueta /s$'; }
watcher_started() {
  watcher=$(pgrep -P "$PQ" -x parqueta)
  [[ -n $watcher ]] && grep -q '^parqueta: watching ext_idle_notifier_v1' "$T/idle.err"
}
saver_after_idle() {
  local i
  for ((i = 0; i < 200; i++)); do
    [[ -n $watcher ]] || watcher_started
    idle_saver > /dev/null && return 0
    sleep 0.05
  done
  return 1
}
check "the idle watcher names ext_idle_notifier_v1 and starts the saver after 2 s idle" saver_after_idle
saver=$(idle_saver)
watcher_ends_with_its_saver() {
  [[ -n $watcher ]] && kill -TERM "$watcher" 2> /dev/null || return 1
  pq_ended
  [[ $status == 0 ]] && { [[ -z $saver ]] || ! kill -0 "$saver" 2> /dev/null; }
}
check "SIGTERM ends the watcher with 0, and its saver" watcher_ends_with_its_saver
sed 's/^/watcher: /' "$T/idle.err"

echo "== $((SECONDS - started)) s in all"
echo "$passed passed, $failed failed"
((failed == 0))
