# shellcheck shell=bash
# Parqueta as a hack under Debian 12's real XScreenSaver daemon, on the
# harness's display: activating the daemon must start parqueta (the daemon
# passes "--root"), which keeps running and paints; deactivating must end it,
# with no zombie and no restart. The daemon refuses to start hacks as root:
# run as root, the case creates the user parqueta-test (if missing) and runs
# the daemon as that user; run as anyone else, as that user.

XSS_USER=parqueta-test
XSS_WAIT=15

# xss_daemon_start: the daemon runs on the display, as an unprivileged user,
# with parqueta as its one hack; it and all it started go when the case ends.
xss_daemon_start() {
  local run_user
  if [[ $(id -u) -eq 0 ]]; then
    if ! id "$XSS_USER" > /dev/null 2>&1; then
      useradd --system --no-create-home --shell /usr/sbin/nologin "$XSS_USER" || fail "cannot create the user $XSS_USER"
    fi
    run_user=$XSS_USER
  else
    run_user=$(id -un)
  fi
  # The daemon's user cannot enter the case's folder: its home and the hack
  # live in a folder of their own, removed with whatever the daemon left.
  XSS_WORK=$(mktemp -d /tmp/parqueta-xss.XXXXXX)
  chmod 755 "$XSS_WORK"
  XSS_SESSION=""
  trap _xss_cleanup EXIT
  mkdir -m 755 "$XSS_WORK/bin"
  XSS_HACK=$XSS_WORK/bin/parqueta
  cp "$E2E_PARQUETA" "$XSS_HACK"
  chmod 755 "$XSS_HACK"
  XSS_COMMAND=(env -i "HOME=$XSS_WORK/home" "DISPLAY=$DISPLAY" PATH=/usr/bin:/bin LANG=C.UTF-8)
  [[ $(id -u) -eq 0 ]] && XSS_COMMAND=(runuser -u "$run_user" -- "${XSS_COMMAND[@]}")
  XSS_RUN_USER=$run_user

  # The README's programs: line with the full path; blanking only when asked.
  mkdir -m 700 "$XSS_WORK/home"
  cat > "$XSS_WORK/home/.xscreensaver" << SETTINGS
timeout:	0:01:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
mode:		one
selected:	0
programs:	"Parqueta"  $XSS_HACK -root  \\n\\
SETTINGS
  [[ $(id -u) -eq 0 ]] && chown -R "$run_user" "$XSS_WORK/home"

  # In a session of its own, so that cleaning up finds all it started.
  setsid "${XSS_COMMAND[@]}" xscreensaver --no-splash --verbose --log "$XSS_WORK/home/xscreensaver.log" > "$T/daemon.out" 2>&1 &
  XSS_SESSION=$(ps -o sid= -p $! | tr -d ' ')
  wait_until "$XSS_WAIT" _xss_daemon_answers ||
    fail "the daemon does not run as the unprivileged user $run_user: $(cat "$T/daemon.out")"
  note "ok: the daemon runs as the unprivileged user $run_user"
}

case_xscreensaver_daemon() {
  xss_daemon_start
  local log=$XSS_WORK/home/xscreensaver.log

  _xss_as_user timeout 10 xscreensaver-command -activate > /dev/null 2>&1
  # Found, and still the same process a second on (one that fails at once is
  # seen for a moment before the daemon restarts it).
  local pid="" arguments=""
  if wait_until "$XSS_WAIT" _xss_one_hack; then
    pid=$(_xss_hack_pids)
    sleep 1
    [[ $(_xss_hack_pids) == "$pid" ]] || pid=""
  fi
  [[ -n $pid ]] && arguments=$(tr '\0' ' ' 2> /dev/null < "/proc/$pid/cmdline")
  [[ -n $pid && $arguments == *-root* ]] ||
    fail "activating does not start a lasting parqueta with -root or --root: $(tail -n 5 "$log" 2> /dev/null)"
  note "ok: activating starts parqueta: ${arguments% }"

  # The same process a few seconds on: the daemon did not have to restart it.
  sleep 3
  [[ $(_xss_hack_pids) == "$pid" && $(_xss_state "$pid") != Z* ]] ||
    fail "parqueta did not keep running (restarted?): now $(_xss_hack_pids | tr '\n' ' ')"
  note "ok: parqueta keeps running (not restarted)"

  # Hundreds of dots every 40 ms: two screenshots a second apart differ widely.
  # The daemon's window starts black, and a set-up whose pens AND or do nothing
  # leaves black as it is until its modes drift: watch for up to 15 seconds.
  local changed=0 round
  xwd -root -silent > "$T/first.xwd" 2> /dev/null
  for ((round = 0; round < 15 && changed < 3000; round++)); do
    sleep 1
    xwd -root -silent > "$T/second.xwd" 2> /dev/null
    changed=$(cmp -l "$T/first.xwd" "$T/second.xwd" 2> /dev/null | wc -l)
    mv "$T/second.xwd" "$T/first.xwd"
  done
  [[ -s $T/first.xwd && $changed -ge 3000 ]] || fail "parqueta does not paint: only $changed bytes of the screen changed in a second, for 15 seconds"
  note "ok: parqueta paints ($changed bytes of the screen changed in a second)"
  rm -f "$T"/*.xwd

  ! grep -q "parqueta.*exited abnormally" "$log" 2> /dev/null ||
    fail "the daemon saw an abnormal exit: $(grep -m 3 -e "exited abnormally" -e "^parqueta:" "$log" | tr '\n' ' ')"
  note "ok: the daemon saw no abnormal exit"

  _xss_as_user timeout 10 xscreensaver-command -deactivate > /dev/null 2>&1
  wait_until "$XSS_WAIT" _xss_gone "$pid" ||
    fail "deactivating does not end parqueta: pid $pid is still there, state $(_xss_state "$pid")"
  note "ok: deactivating ends parqueta (no zombie left)"
  sleep 3
  [[ -z $(_xss_hack_pids) ]] || fail "parqueta runs again after deactivating: $(_xss_hack_pids | tr '\n' ' ')"
  note "ok: no parqueta runs after deactivating (not restarted)"
}
e2e_case --on x11 xscreensaver_daemon case_xscreensaver_daemon

# Runs a command as the daemon's user, in the daemon's environment only.
_xss_as_user() { "${XSS_COMMAND[@]}" "$@"; }
_xss_daemon_answers() { _xss_as_user timeout 5 xscreensaver-command -version > /dev/null 2>&1; }
# The parqueta processes of the daemon's user, one pid a line.
_xss_hack_pids() { pgrep -u "$XSS_RUN_USER" -f -- "^$XSS_HACK( |$)"; }
_xss_one_hack() { [[ $(_xss_hack_pids | wc -l) -eq 1 ]]; }
_xss_state() { ps -o stat= -p "$1" 2> /dev/null | tr -d ' '; }
_xss_gone() { [[ -z $(_xss_state "$1") ]]; }
_xss_session_empty() { [[ -z $(pgrep -s "$XSS_SESSION") ]]; }

_xss_cleanup() {
  if [[ -n $XSS_SESSION ]]; then
    _xss_as_user timeout 5 xscreensaver-command -exit > /dev/null 2>&1
    # The daemon runs in a session of its own: end whatever of it is left.
    wait_until 5 _xss_session_empty
    local pid
    for pid in $(pgrep -s "$XSS_SESSION"); do kill -KILL "$pid" 2> /dev/null; done
  fi
  if [[ -f $XSS_WORK/home/xscreensaver.log ]]; then
    echo "--- the daemon's log (last lines):"
    tail -n 20 "$XSS_WORK/home/xscreensaver.log"
  fi
  rm -rf "$XSS_WORK"
}
