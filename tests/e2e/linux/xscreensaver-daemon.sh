#!/usr/bin/env bash
# Parqueta as a hack under Debian 12's real XScreenSaver daemon, on a display of
# its own (Xvfb): activating the daemon must start parqueta (the daemon passes
# "--root"), which keeps running and paints; deactivating must end it, with no
# zombie and no restart.
#
# Usage: tests/e2e/linux/xscreensaver-daemon.sh PARQUETA_BINARY
# Needs the Debian packages xscreensaver, xscreensaver-data, xvfb, x11-apps
# (xwd), procps (pgrep) and diffutils (cmp). The daemon refuses to start hacks
# as root: run as root, this creates the user parqueta-test (if missing) and
# runs the daemon as that user; run as anyone else, it runs the daemon as you.
# Prints PASS/FAIL lines and a summary; exits 0 when all passed, 1 when one
# failed, 77 when a tool it needs is missing.
set -u

binary=${1:?usage: xscreensaver-daemon.sh PARQUETA_BINARY}
testUser=parqueta-test
timeoutSeconds=15

missing=()
for tool in Xvfb:xvfb xscreensaver:xscreensaver xscreensaver-command:xscreensaver xwd:x11-apps \
    pgrep:procps cmp:diffutils timeout:coreutils; do
  command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool#*:}")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "SKIP: missing tools; install the Debian packages: ${missing[*]}"
  exit 77
fi
if [[ ! -x $binary ]]; then
  echo "FAIL: $binary is not an executable file"
  exit 1
fi

passed=0
failed=0
pass() { echo "PASS $1"; passed=$((passed + 1)); }
fail() { echo "FAIL $1${2:+: $2}"; failed=$((failed + 1)); }

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.2
  done
}

work=$(mktemp -d)
chmod 755 "$work"
xvfbPid=
daemonSession=
display=

if [[ $(id -u) -eq 0 ]]; then
  if ! id "$testUser" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$testUser" ||
      { echo "FAIL: cannot create the user $testUser"; exit 1; }
  fi
  runUser=$testUser
else
  runUser=$(id -un)
fi

# Runs a command as the daemon's user, in the daemon's environment only; set
# once the display is known.
userCommand=()
as_user() { "${userCommand[@]}" "$@"; }

session_empty() { [[ -z $(pgrep -s "$daemonSession") ]]; }
cleanup() {
  if [[ -n $daemonSession ]]; then
    as_user timeout 5 xscreensaver-command -exit >/dev/null 2>&1
    # The daemon runs in a session of its own: end whatever of it is left.
    wait_for 5 session_empty
    local pid
    for pid in $(pgrep -s "$daemonSession"); do kill -KILL "$pid" 2>/dev/null; done
  fi
  [[ -n $xvfbPid ]] && kill "$xvfbPid" 2>/dev/null && wait "$xvfbPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The binary where the daemon's user may run it.
mkdir -m 755 "$work/bin"
hack="$work/bin/parqueta"
cp "$binary" "$hack"
chmod 755 "$hack"

# Xvfb picks a free display itself and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfbPid=$!
if ! wait_for "$timeoutSeconds" test -s "$work/display"; then
  echo "FAIL: Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
fi
display=$(head -n 1 "$work/display")
userCommand=(env -i "HOME=$work/home" "DISPLAY=:$display" PATH=/usr/bin:/bin LANG=C.UTF-8)
[[ $(id -u) -eq 0 ]] && userCommand=(runuser -u "$runUser" -- "${userCommand[@]}")

# The README's programs: line with the full path; blanking only when asked.
mkdir -m 700 "$work/home"
cat >"$work/home/.xscreensaver" <<SETTINGS
timeout:	0:01:00
cycle:		0:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
mode:		one
selected:	0
programs:	"Parqueta"  $hack -root  \\n\\
SETTINGS
[[ $(id -u) -eq 0 ]] && chown -R "$runUser" "$work/home"
log="$work/home/xscreensaver.log"

# In a session of its own, so that cleaning up finds all it started.
setsid "${userCommand[@]}" xscreensaver --no-splash --verbose --log "$log" >"$work/daemon.out" 2>&1 &
daemonSession=$(ps -o sid= -p $! | tr -d ' ')
daemon_answers() { as_user timeout 5 xscreensaver-command -version >/dev/null 2>&1; }
if wait_for "$timeoutSeconds" daemon_answers; then
  pass "the daemon runs as the unprivileged user $runUser"
else
  fail "the daemon runs as the unprivileged user $runUser"
  cat "$work/daemon.out"
fi

# The parqueta processes of the daemon's user, one pid a line.
hack_pids() { pgrep -u "$runUser" -f -- "^$hack( |$)"; }
one_hack() { [[ $(hack_pids | wc -l) -eq 1 ]]; }
hack_state() { ps -o stat= -p "$1" 2>/dev/null | tr -d ' '; }

as_user timeout 10 xscreensaver-command -activate >/dev/null 2>&1
# Found, and still the same process a second on (one that fails at once is
# seen for a moment before the daemon restarts it).
hackPid=
if wait_for "$timeoutSeconds" one_hack; then
  hackPid=$(hack_pids)
  sleep 1
  [[ $(hack_pids) == "$hackPid" ]] || hackPid=
fi
arguments=
[[ -n $hackPid ]] && arguments=$(tr '\0' ' ' 2>/dev/null <"/proc/$hackPid/cmdline")
if [[ -n $hackPid && $arguments == *-root* ]]; then
  pass "activating starts parqueta: ${arguments% }"
else
  fail "activating starts parqueta with -root or --root" "no lasting parqueta process"
fi

# The same process a few seconds on: the daemon did not have to restart it.
sleep 3
if [[ -n $hackPid && $(hack_pids) == "$hackPid" && $(hack_state "$hackPid") != Z* ]]; then
  pass "parqueta keeps running (not restarted)"
else
  fail "parqueta keeps running (not restarted)" "now: $(hack_pids | tr '\n' ' ')"
fi

# Hundreds of dots every 40 ms: two screenshots a second apart differ widely.
xwd -display ":$display" -root -silent >"$work/first.xwd" 2>/dev/null
sleep 1
xwd -display ":$display" -root -silent >"$work/second.xwd" 2>/dev/null
changed=$(cmp -l "$work/first.xwd" "$work/second.xwd" 2>/dev/null | wc -l)
if [[ -s $work/first.xwd && $changed -ge 3000 ]]; then
  pass "parqueta paints ($changed bytes of the screen changed in a second)"
else
  fail "parqueta paints" "only $changed bytes of the screen changed in a second"
fi

if grep -q "parqueta.*exited abnormally" "$log" 2>/dev/null; then
  fail "the daemon saw no abnormal exit" "$(grep -m 3 -e "exited abnormally" -e "^parqueta:" "$log" | tr '\n' ' ')"
else
  pass "the daemon saw no abnormal exit"
fi

as_user timeout 10 xscreensaver-command -deactivate >/dev/null 2>&1
gone() { [[ -z $(hack_state "$1") ]]; }
if [[ -z $hackPid ]]; then
  fail "deactivating ends parqueta (no zombie left)" "parqueta never ran"
elif wait_for "$timeoutSeconds" gone "$hackPid"; then
  pass "deactivating ends parqueta (no zombie left)"
else
  fail "deactivating ends parqueta (no zombie left)" "pid $hackPid is still there, state $(hack_state "$hackPid")"
fi
sleep 3
if [[ -z $(hack_pids) ]]; then
  pass "no parqueta runs after deactivating (not restarted)"
else
  fail "no parqueta runs after deactivating (not restarted)" "$(hack_pids | tr '\n' ' ')"
fi

if [[ $failed -gt 0 ]]; then
  echo "--- the daemon's log (last lines):"
  tail -n 20 "$log" 2>/dev/null
fi
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
