# shellcheck shell=bash
# The idle watcher on GNOME (lib/driver-gnome.sh): Mutter's idle monitor on
# its session bus tells when the user has been idle, the session manager
# whether something inhibits it. Everything here runs as Mutter's user, on
# its bus (its D-Bus APIs take calls from that user only). tools/idleprobe drives the session-bus
# sources alone; the last case runs the watcher itself, parqueta --idle.

gn_tools_dir() { echo "$E2E_WORK/gnome-tools"; }

# gn_user_start OUT ERR CMD...: CMD as Mutter's user in the background, at
# most a minute; BG is its pid (a signal goes to CMD itself), BG_SHELL the
# shell between them (its status is CMD's), both tracked.
gn_user_start() {
  local out=$1 err=$2
  shift 2
  mutter_as_user timeout -k 2 60 "$@" > "$out" 2> "$err" < /dev/null &
  BG_SHELL=$!
  # The shell's first child may be a moment's one (the user's group id is
  # asked on the way): the timeout it ends in is the one to signal.
  BG=""
  local i
  for ((i = 0; i < 100; i++)); do
    BG=$(pgrep -P "$BG_SHELL" -x timeout) && break
    kill -0 "$BG_SHELL" 2> /dev/null || break
    sleep 0.02
  done
  e2e_track "$BG_SHELL" ${BG:+"$BG"}
  [[ -n $BG ]] || fail "$1 did not start: $(cat "$err")"
}

# gn_idle_probe_start MS COUNT: idleprobe watch MS COUNT in the background;
# its output in $T/probe.out.
gn_idle_probe_start() {
  [[ -x $E2E_IDLEPROBE ]] || fail "no idleprobe at $E2E_IDLEPROBE"
  gn_user_start "$T/probe.out" "$T/probe.err" "$E2E_IDLEPROBE" watch "$1" "$2"
  PROBE=$BG_SHELL
}

# gn_probe_said N WORD: the probe's Nth change is WORD.
gn_probe_said() { [[ $(grep -E '^(idle|active) ' "$T/probe.out" | sed -n "${1}p" | cut -d' ' -f1) == "$2" ]]; }

gn_pid_gone() { ! kill -0 "$1" 2> /dev/null; }

# gn_session_manager_name_free: nothing owns org.gnome.SessionManager on
# Mutter's bus (the bus forgets a name a moment after its owner ended).
gn_session_manager_name_free() {
  mutter_as_user dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.gnome.SessionManager 2> /dev/null | grep -q 'boolean false'
}

# gn_fake_session_manager_start FLAGS: fakesessionmanager.py on Mutter's bus,
# inhibiting what FLAGS says, once it owns its name. Its python is tracked
# too, so that nothing of it outlives a failed case.
gn_fake_session_manager_start() {
  wait_until 5 gn_session_manager_name_free || fail "org.gnome.SessionManager is still owned by an earlier one"
  gn_user_start "$T/fake.out" "$T/fake.err" "$GN_PYTHON" "$(gn_tools_dir)/fakesessionmanager.py" "$1"
  FAKE=$BG
  local python
  python=$(pgrep -P "$FAKE" -f 'fakesessionmanager[.]py')
  [[ -n $python ]] && e2e_track "$python"
  wait_until 10 grep -q '^ready$' "$T/fake.out" ||
    fail "the fake session manager did not start: $(cat "$T/fake.err")"
}
gn_fake_session_manager_stop() {
  kill -TERM "$FAKE" 2> /dev/null
  wait_until 5 gn_pid_gone "$FAKE" || fail "the fake session manager does not end"
  wait_until 5 gn_session_manager_name_free || fail "the fake session manager's name outlives it"
}

# case_gn_idle_monitor: watching for 2 s of no input, the probe hears "idle"
# once Mutter's idle time reaches 2 s (not before, and promptly after);
# pointer motion through the remote-desktop session then gives "active"; it
# watches again and is idle again 2 s later.
case_gn_idle_monitor() {
  gn_idle_probe_start 2000 3
  wait_until 5 grep -q '^source: .*org.gnome.Mutter.IdleMonitor' "$T/probe.out" ||
    fail "the probe found no idle monitor: $(cat "$T/probe.out" "$T/probe.err")"
  wait_until 6 gn_probe_said 1 idle || fail "not idle after 6 s: $(cat "$T/probe.out" "$T/probe.err")"
  local idle
  idle=$(gn_input idle) || fail "Mutter does not tell its idle time"
  note "idle: $(sed -n 2p "$T/probe.out"); Mutter's idle time then ${idle} ms"
  ((idle >= 2000 && idle < 3500)) || fail "idle was said when Mutter's idle time was $idle ms"
  gn_input by 5 5 || fail "could not move the pointer"
  wait_until 3 gn_probe_said 2 active || fail "input did not make it active: $(cat "$T/probe.out" "$T/probe.err")"
  wait_until 6 gn_probe_said 3 idle || fail "not idle again after 6 s: $(cat "$T/probe.out" "$T/probe.err")"
  note "$(tr '\n' ';' < "$T/probe.out")"
  local status=0
  wait "$PROBE" || status=$?
  ((status == 0)) || fail "idleprobe exited with $status: $(cat "$T/probe.err")"
}
e2e_case --on gnome gnome_idle_monitor case_gn_idle_monitor

# case_gn_idle_inhibitors: with no session manager on the bus nothing is
# inhibited; a session manager is asked with the idle flag (8), and only its
# idle inhibitors count.
case_gn_idle_inhibitors() {
  [[ -x $E2E_IDLEPROBE ]] || fail "no idleprobe at $E2E_IDLEPROBE"
  local said
  said=$(mutter_as_user "$E2E_IDLEPROBE" inhibited 2>&1)
  [[ $said == "inhibited no" ]] || fail "with no session manager: '$said'"
  local flags want
  for flags in 8 4 12 0; do
    want=no
    ((flags & 8)) && want=yes
    gn_fake_session_manager_start "$flags"
    said=$(mutter_as_user "$E2E_IDLEPROBE" inhibited 2>&1)
    gn_fake_session_manager_stop
    [[ $said == "inhibited $want" ]] || fail "the session manager inhibiting $flags: '$said', not 'inhibited $want'"
    grep -qx 'IsInhibited 8' "$T/fake.out" || fail "the session manager was asked: $(cat "$T/fake.out")"
    note "ok: inhibiting $flags: $said"
  done
}
e2e_case --on gnome gnome_idle_inhibitors case_gn_idle_inhibitors

# gn_idle_savers: the savers the watcher runs now (its children running /s).
gn_idle_savers() { pgrep -P "$WATCHER" -f -- '(^| )/s( |$)'; }
gn_idle_saver_running() { [[ -n $(gn_idle_savers) ]]; }
gn_ms() { echo $(($(date +%s%N) / 1000000)); }

# gn_idle_saver_after SINCE: waits for the watcher's saver; it must come once
# the user has been idle 2 s since SINCE (ms), not before; SAVER is its pid.
gn_idle_saver_after() {
  local since=$1 took
  wait_until 8 gn_idle_saver_running || fail "no saver 8 s into idleness; stderr: $(cat "$T/err")"
  took=$(($(gn_ms) - since))
  ((took >= 1800)) || fail "the saver started $took ms after the last input, not 2 s"
  SAVER=$(gn_idle_savers | head -n 1)
  sleep 1
  kill -0 "$SAVER" 2> /dev/null || fail "the saver did not stay: $(cat "$T/err")"
  note "ok: the saver started $took ms after the last input"
}

# gn_idle_click_ends_saver: a click ends the saver, not the watcher.
gn_idle_click_ends_saver() {
  gn_input click 1 || fail "could not click"
  wait_until "$E2E_WAIT" gn_pid_gone "$SAVER" || fail "the click did not end the saver"
  kill -0 "$WATCHER" 2> /dev/null || fail "the watcher ended with its saver: $(cat "$T/err")"
  note "ok: the click ended the saver, the watcher goes on"
}

# case_gn_idle_watcher: parqueta --idle 2s as the session's screen saver: it
# says it uses GNOME's idle monitor; the saver starts after 2 s of no input;
# a click ends it; it starts again after the next 2 s; while the session
# manager says something inhibits idleness it does not start; SIGTERM ends
# the watcher with status 0 and leaves no process. Skipped by a program
# without the watcher.
case_gn_idle_watcher() {
  if ! "$E2E_PARQUETA" --help 2>&1 | grep -q -- '--idle'; then
    note "skipped: this parqueta has no --idle"
    return 0
  fi
  local last
  last=$(gn_ms)
  gn_user_start "$T/out" "$T/err" env WAYLAND_DISPLAY="$WAYLAND_DISPLAY" "$E2E_PARQUETA" --idle 2s --verbose
  local watcherShell=$BG_SHELL
  WATCHER=$(child_of "$BG")
  [[ -n $WATCHER ]] || fail "the watcher did not start: $(cat "$T/err")"
  e2e_track "$WATCHER"
  wait_until 5 grep -q 'org.gnome.Mutter.IdleMonitor' "$T/err" ||
    fail "--verbose does not name GNOME's idle monitor: $(cat "$T/err")"
  gn_idle_saver_after "$last"
  last=$(gn_ms)
  gn_idle_click_ends_saver
  gn_idle_saver_after "$last"
  # The session manager is up before the next idle period begins.
  gn_fake_session_manager_start 8
  last=$(gn_ms)
  gn_idle_click_ends_saver
  sleep 5
  ! gn_idle_saver_running || fail "the saver started while the session manager inhibits idleness"
  grep -qx 'IsInhibited 8' "$T/fake.out" || fail "the watcher did not ask the session manager"
  note "ok: no saver in $((($(gn_ms) - last) / 1000)) s of idleness while inhibited"
  gn_fake_session_manager_stop
  kill -TERM "$WATCHER"
  local status=0
  wait "$watcherShell" || status=$?
  ((status == 0)) || fail "SIGTERM ended the watcher with $status: $(cat "$T/err")"
  [[ -z $(pgrep -f -- "$E2E_PARQUETA") ]] || fail "processes left: $(pgrep -a -f -- "$E2E_PARQUETA")"
}
e2e_case --on gnome gnome_idle_watcher case_gn_idle_watcher
