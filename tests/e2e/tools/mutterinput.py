#!/usr/bin/python3
"""mutterinput: a pointer and a keyboard for a mutter session, through its
remote-desktop D-Bus API (org.gnome.Mutter.RemoteDesktop), for the GNOME
end-to-end tests.

    mutterinput.py        run as the compositor's user, with
                          DBUS_SESSION_BUS_ADDRESS naming its session bus

It reads a line of steps at a time from stdin and answers each line with
"ok" or "error: WHY", until the end of its input. The remote-desktop session
lives only as long as the connection that made it: one process serves a
whole run.

    home X Y      the pointer to the layout's top left corner, then to X,Y:
                  from here on the helper knows where the pointer is
    move X Y      to X,Y in layout coordinates, as one relative motion from
                  where the helper knows the pointer to be (a session without
                  a screen cast has no absolute motion)
    by DX DY      relative motion
    click [B]     press and release button B: 1 left (default), 2 middle,
                  3 right; 4 and 5 turn the wheel up and down one notch
    keys KEY...   each KEY pressed and released: an X keysym name (a,
                  Escape, Tab) with modifiers before it joined by + (shift+Tab,
                  alt+a)
    idle          prints mutter's idle time in ms (IdleMonitor) instead of ok
    outputs       prints mutter's logical monitors instead of ok, as
                  "CONNECTOR WxH+X+Y*SCALE[ primary],..." (DisplayConfig), left
                  to right
    apply CONNECTOR:X:Y:SCALE,...
                  makes these Mutter's monitors (DisplayConfig's
                  ApplyMonitorsConfig, for this session only), each at its
                  preferred mode, the first primary; the others are switched
                  off: their wl_output goes
    sleep MS      waits MS milliseconds

Mutter's seat has no pointer or keyboard until the first event of that kind
from the session: that event brings the device up and is not delivered. The
helper sends one of each at its start (a one-pixel move, a Shift press), so
the steps asked for all arrive.
"""

import ctypes
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

# evdev codes (linux/input-event-codes.h).
BUTTONS = {1: 0x110, 2: 0x112, 3: 0x111}
# Modifier names as xdotool writes them, as keysyms.
MODIFIERS = {"shift": "Shift_L", "ctrl": "Control_L", "control": "Control_L", "alt": "Alt_L", "super": "Super_L"}
# Mutter keeps a relative motion that would leave every monitor inside the
# monitor the pointer is on: a far move up and left reaches that monitor's top
# left corner, and a pixel more to the left the monitor beside it. Monitors
# this many times over reach the layout's corner.
FAR = -100000
MONITORS_CROSSED = 8


class Session:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        path = self.call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                         "CreateSession", None, "(o)")[0]
        self.path = path
        self.session("Start", None)
        self.x = None
        self.y = None
        xkb = ctypes.CDLL("libxkbcommon.so.0")
        xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
        xkb.xkb_keysym_from_name.argtypes = [ctypes.c_char_p, ctypes.c_int]
        self.xkb = xkb

    def call(self, path, interface, method, args, reply=None):
        return self.bus.call_sync("org.gnome.Mutter.RemoteDesktop" if "RemoteDesktop" in interface
                                  else "org.gnome.Mutter.IdleMonitor",
                                  path, interface, method, args,
                                  GLib.VariantType.new(reply) if reply else None,
                                  Gio.DBusCallFlags.NONE, 10000, None).unpack()

    def session(self, method, args):
        self.call(self.path, "org.gnome.Mutter.RemoteDesktop.Session", method, args)

    def by(self, dx, dy):
        self.session("NotifyPointerMotionRelative", GLib.Variant("(dd)", (float(dx), float(dy))))

    def keysym(self, name):
        sym = self.xkb.xkb_keysym_from_name(name.encode(), 0)
        if sym == 0:
            raise ValueError(f"no keysym named {name}")
        return sym

    def key(self, sym, pressed):
        self.session("NotifyKeyboardKeysym", GLib.Variant("(ub)", (sym, pressed)))

    def keys(self, chord):
        names = chord.split("+")
        mods = [self.keysym(MODIFIERS.get(m.lower(), m)) for m in names[:-1]]
        sym = self.keysym(names[-1])
        for m in mods:
            self.key(m, True)
        self.key(sym, True)
        self.key(sym, False)
        for m in reversed(mods):
            self.key(m, False)

    def click(self, button):
        if button in (4, 5):
            self.session("NotifyPointerAxisDiscrete", GLib.Variant("(ui)", (0, -1 if button == 4 else 1)))
            return
        code = BUTTONS[button]
        self.session("NotifyPointerButton", GLib.Variant("(ib)", (code, True)))
        self.session("NotifyPointerButton", GLib.Variant("(ib)", (code, False)))

    def idle(self):
        return self.call("/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor", "GetIdletime",
                         None, "(t)")[0]

    def display_config(self, method, args=None):
        name, path = "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig"
        return self.bus.call_sync(name, path, name, method, args, None, Gio.DBusCallFlags.NONE, 10000,
                                  None).unpack()

    def apply(self, layout):
        serial, monitors, _, _ = self.display_config("GetCurrentState")
        preferred = {}
        for monitor, modes, _ in monitors:
            for mode in modes:
                if mode[6].get("is-preferred"):
                    preferred[monitor[0]] = mode[0]
        logical = []
        for i, item in enumerate(layout.split(",")):
            connector, x, y, scale = item.split(":")
            if connector not in preferred:
                raise ValueError(f"no monitor {connector}")
            logical.append((int(x), int(y), float(scale), 0, i == 0, [(connector, preferred[connector], {})]))
        # Method 1: temporary, kept until Mutter ends, never written to a file.
        self.display_config("ApplyMonitorsConfig",
                            GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, logical, {})))

    def outputs(self):
        _, monitors, logical, _ = self.display_config("GetCurrentState")
        sizes = {}
        for monitor, modes, _ in monitors:
            for mode in modes:
                if mode[6].get("is-current"):
                    sizes[tuple(monitor)] = (mode[1], mode[2])
        described = []
        for x, y, scale, _, primary, members, _ in sorted(logical, key=lambda m: (m[0], m[1])):
            width, height = sizes.get(tuple(members[0]), (0, 0))
            # The logical size: the mode's pixels over the scale.
            text = f"{members[0][0]} {round(width / scale)}x{round(height / scale)}+{x}+{y}*{scale:g}"
            described.append(text + (" primary" if primary else ""))
        return ",".join(described)

    def step(self, words):
        """Runs the steps of one line; returns what to answer."""
        answer = "ok"
        i = 0
        while i < len(words):
            verb = words[i]
            i += 1
            if verb in ("home", "move", "by"):
                a, b = int(words[i]), int(words[i + 1])
                i += 2
                if verb == "home":
                    for _ in range(MONITORS_CROSSED):
                        self.by(FAR, FAR)
                        self.by(-1, 0)
                    self.by(FAR, FAR)
                    self.x = self.y = 0
                    verb = "move"
                if verb == "move":
                    if self.x is None:
                        raise ValueError("the pointer's place is not known: home first")
                    self.by(a - self.x, b - self.y)
                    self.x, self.y = a, b
                else:
                    self.by(a, b)
                    if self.x is not None:
                        self.x += a
                        self.y += b
            elif verb == "click":
                button = 1
                if i < len(words) and words[i].isdigit():
                    button = int(words[i])
                    i += 1
                if button not in (1, 2, 3, 4, 5):
                    raise ValueError(f"no button {button}")
                self.click(button)
            elif verb == "keys":
                for chord in words[i:]:
                    self.keys(chord)
                i = len(words)
            elif verb == "idle":
                answer = str(self.idle())
            elif verb == "outputs":
                answer = self.outputs()
            elif verb == "apply":
                self.apply(words[i])
                i += 1
            elif verb == "sleep":
                time.sleep(int(words[i]) / 1000)
                i += 1
            else:
                raise ValueError(f"unknown step {verb}")
        return answer


def main():
    try:
        session = Session()
        # The first event of each kind brings the virtual device up and is
        # lost; these are the ones lost.
        session.by(1, 0)
        session.key(session.keysym("Shift_L"), True)
        session.key(session.keysym("Shift_L"), False)
    except (GLib.Error, OSError) as error:
        print(f"mutterinput: {error}", file=sys.stderr)
        return 1
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            answer = session.step(words)
        except (GLib.Error, ValueError, IndexError, KeyError) as error:
            answer = f"error: {error}"
        print(answer, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
