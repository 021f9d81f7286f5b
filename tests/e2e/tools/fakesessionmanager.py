#!/usr/bin/python3
"""fakesessionmanager: a stand-in for GNOME's session manager on a session
bus, as far as the idle watcher asks it, for the GNOME end-to-end tests.

    fakesessionmanager.py FLAGS   run with DBUS_SESSION_BUS_ADDRESS naming
                                  the bus

It owns org.gnome.SessionManager and serves /org/gnome/SessionManager's
IsInhibited(u flags): true when flags shares a bit with FLAGS (8: something
inhibits the session going idle; 0: nothing is inhibited). It prints "ready"
once it owns the name, then one line "IsInhibited N" per call, and runs
until SIGTERM.
"""

import signal
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

INTERFACE = """
<node>
  <interface name="org.gnome.SessionManager">
    <method name="IsInhibited">
      <arg type="u" name="flags" direction="in"/>
      <arg type="b" name="is_inhibited" direction="out"/>
    </method>
  </interface>
</node>
"""


def main():
    if len(sys.argv) != 2 or not sys.argv[1].isdigit():
        print("usage: fakesessionmanager.py FLAGS", file=sys.stderr)
        return 2
    inhibited_flags = int(sys.argv[1])
    loop = GLib.MainLoop()
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)

    def on_call(_connection, _sender, _path, _interface, method, parameters, invocation):
        if method != "IsInhibited":
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)
            return
        (flags,) = parameters.unpack()
        print(f"IsInhibited {flags}", flush=True)
        invocation.return_value(GLib.Variant("(b)", ((flags & inhibited_flags) != 0,)))

    def on_bus(connection, _name):
        connection.register_object("/org/gnome/SessionManager", node.interfaces[0], on_call, None, None)

    def on_name(_connection, _name):
        print("ready", flush=True)

    def on_lost(_connection, _name):
        print("error: org.gnome.SessionManager is taken", file=sys.stderr, flush=True)
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, "org.gnome.SessionManager", Gio.BusNameOwnerFlags.NONE,
                     on_bus, on_name, on_lost)

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
