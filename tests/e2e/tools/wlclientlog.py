#!/usr/bin/python3
"""wlclientlog: what a Wayland client's WAYLAND_DEBUG=1 log says about its
surfaces, for the end-to-end tests on compositors whose screens cannot be
read back (GNOME's Mutter, KWin without screenshots for clients).

    wlclientlog.py LOG

prints a line per surface that was given a role (a fullscreen xdg toplevel or
a layer surface), in the order they were made, as key=value words:

    surface=wl_surface@3 role=toplevel app=parqueta output=1024x768+0+0*1
    mode=1024x768 configured=1024x768 buffer=1024x768 scale=1 viewport=-
    attached=yes dones=57 commits=60 cursor=hidden focus=yes gone=no

  role        toplevel (fullscreen on `output`) or layer; app its app id or
              namespace
  output      the wl_output it covers: WxH+X+Y*S, its mode over its integer
              scale S at its place (an output at a fractional scale reports
              the integer above it: its logical size is not that); mode its
              mode in pixels
  configured  the last size the compositor configured (logical units)
  buffer      the size of the buffer attached last (real pixels)
  scale       its buffer scale; viewport the viewport's destination, or -
  attached    yes while the last attach was a buffer, no after a null one
  dones       frame callbacks the compositor has answered: it drew the
              surface that many times
  cursor      hidden when the client hid the pointer after the pointer's
              last entry onto it, shown when it did not, - when the pointer
              never entered it
  focus       yes when the keyboard focus is on it now
  gone        yes once the client destroyed it

and then "error ..." for each protocol error the compositor sent, if any.
Objects' ids are reused once destroyed: the log is read in order and each
"new id" starts a new object. A surface whose id an earlier one had is named
with how many had it (wl_surface@16#2), so every name is one surface.
"""

import re
import sys

LINE = re.compile(r"^\[\s*\d+\.\d+\]\s+(->\s+)?(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")
NEW_ID = re.compile(r"new id (?:\[unknown\]|(\w+))@(\d+)")
OBJECT = re.compile(r"(\w+)@(\d+)")


def split_args(text):
    """The arguments as strings (quoted strings keep their commas)."""
    args, current, quoted = [], "", False
    for ch in text:
        if ch == '"':
            quoted = not quoted
        if ch == "," and not quoted:
            args.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        args.append(current.strip())
    return args


class Surface:
    def __init__(self, sid, name):
        self.id = sid
        self.name = name
        self.role = None
        self.app = "-"
        self.output = None
        self.configured = "-"
        self.buffer = "-"
        self.scale = 1
        self.viewport = "-"
        self.attached = False
        self.dones = 0
        self.commits = 0
        self.cursor = "-"
        self.gone = False


def main(path):
    outputs = {}  # wl_output id -> dict
    surfaces = {}  # wl_surface id -> Surface (the current object of that id)
    order = []  # every Surface with a role, in order
    roles = {}  # xdg_surface / xdg_toplevel / layer surface id -> wl_surface id
    viewports = {}
    buffers = {}
    callbacks = {}
    pending_pointer = {}  # wl_pointer id -> surface entered last
    focus = None
    errors = []
    made = {}  # wl_surface id -> how many surfaces have had it
    with open(path, errors="replace") as log:
        for raw in log:
            m = LINE.match(raw)
            if not m:
                continue
            request, iface, oid, method, argtext = m.group(1) is not None, m.group(2), m.group(3), m.group(4), m.group(5)
            obj = f"{iface}@{oid}"
            args = split_args(argtext)
            if request:
                if iface == "wl_registry" and method == "bind" and '"wl_output"' in argtext:
                    new = NEW_ID.search(argtext)
                    outputs[f"wl_output@{new.group(2)}"] = {"x": 0, "y": 0, "w": 0, "h": 0, "scale": 1}
                elif iface == "wl_compositor" and method == "create_surface":
                    new = NEW_ID.search(argtext)
                    sid = f"wl_surface@{new.group(2)}"
                    made[sid] = made.get(sid, 0) + 1
                    surfaces[sid] = Surface(sid, sid if made[sid] == 1 else f"{sid}#{made[sid]}")
                elif iface == "xdg_wm_base" and method == "get_xdg_surface":
                    new = NEW_ID.search(argtext)
                    roles[f"xdg_surface@{new.group(2)}"] = args[1]
                elif iface == "xdg_surface" and method == "get_toplevel":
                    new = NEW_ID.search(argtext)
                    sid = roles.get(obj)
                    roles[f"xdg_toplevel@{new.group(2)}"] = sid
                    if sid in surfaces:
                        surfaces[sid].role = "toplevel"
                        order.append(surfaces[sid])
                elif iface == "xdg_toplevel" and method == "set_app_id":
                    s = surfaces.get(roles.get(obj))
                    if s:
                        s.app = args[0].strip('"')
                elif iface == "xdg_toplevel" and method == "set_fullscreen":
                    s = surfaces.get(roles.get(obj))
                    if s:
                        s.output = args[0]
                elif iface == "zwlr_layer_shell_v1" and method == "get_layer_surface":
                    new = NEW_ID.search(argtext)
                    sid = args[1]
                    roles[f"zwlr_layer_surface_v1@{new.group(2)}"] = sid
                    if sid in surfaces:
                        s = surfaces[sid]
                        s.role = "layer"
                        s.output = args[2]
                        s.app = args[4].strip('"')
                        order.append(s)
                elif iface == "wp_viewporter" and method == "get_viewport":
                    new = NEW_ID.search(argtext)
                    viewports[f"wp_viewport@{new.group(2)}"] = args[1]
                elif iface == "wp_viewport" and method == "set_destination":
                    s = surfaces.get(viewports.get(obj))
                    if s:
                        s.viewport = f"{args[0]}x{args[1]}"
                elif iface == "wl_shm_pool" and method == "create_buffer":
                    new = NEW_ID.search(argtext)
                    buffers[f"wl_buffer@{new.group(2)}"] = f"{args[2]}x{args[3]}"
                elif iface == "wl_surface":
                    s = surfaces.get(obj)
                    if not s:
                        continue
                    if method == "attach":
                        s.attached = args[0] != "nil"
                        if s.attached:
                            s.buffer = buffers.get(args[0], "?")
                    elif method == "set_buffer_scale":
                        s.scale = int(args[0])
                    elif method == "frame":
                        new = NEW_ID.search(argtext)
                        callbacks[f"wl_callback@{new.group(2)}"] = obj
                    elif method == "commit":
                        s.commits += 1
                    elif method == "destroy":
                        s.gone = True
                        if focus is s:
                            focus = None
                elif iface == "wl_pointer" and method == "set_cursor":
                    entered = pending_pointer.get(obj)
                    s = surfaces.get(entered)
                    if s:
                        s.cursor = "hidden" if args[1] == "nil" else "shown"
            else:
                if iface == "wl_output" and obj in outputs:
                    out = outputs[obj]
                    if method == "geometry":
                        out["x"], out["y"] = int(args[0]), int(args[1])
                    elif method == "mode" and int(args[0]) & 1:
                        out["w"], out["h"] = int(args[1]), int(args[2])
                    elif method == "scale":
                        out["scale"] = int(args[0])
                elif iface == "xdg_toplevel" and method == "configure":
                    s = surfaces.get(roles.get(obj))
                    if s:
                        s.configured = f"{args[0]}x{args[1]}"
                elif iface == "zwlr_layer_surface_v1" and method == "configure":
                    s = surfaces.get(roles.get(obj))
                    if s:
                        s.configured = f"{args[1]}x{args[2]}"
                elif iface == "wl_callback" and method == "done":
                    s = surfaces.get(callbacks.pop(obj, None))
                    if s:
                        s.dones += 1
                elif iface == "wl_keyboard" and method == "enter":
                    focus = surfaces.get(args[1])
                elif iface == "wl_keyboard" and method == "leave":
                    focus = None
                elif iface == "wl_pointer" and method == "enter":
                    pending_pointer[obj] = args[1]
                    s = surfaces.get(args[1])
                    if s:
                        s.cursor = "shown"
                elif iface == "wl_pointer" and method == "leave":
                    pending_pointer.pop(obj, None)
                elif iface == "wl_display" and method == "error":
                    errors.append(argtext)
    for s in order:
        out = outputs.get(s.output)
        if out:
            scale = max(1, out["scale"])
            where = f"{out['w'] // scale}x{out['h'] // scale}+{out['x']}+{out['y']}*{scale}"
            mode = f"{out['w']}x{out['h']}"
        else:
            where, mode = "-", "-"
        print(f"surface={s.name} role={s.role} app={s.app} output={where} mode={mode} configured={s.configured} "
              f"buffer={s.buffer} scale={s.scale} viewport={s.viewport} attached={'yes' if s.attached else 'no'} "
              f"dones={s.dones} commits={s.commits} cursor={s.cursor} "
              f"focus={'yes' if focus is s and not s.gone else 'no'} gone={'yes' if s.gone else 'no'}")
    for error in errors:
        print(f"error {error}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: wlclientlog.py LOG", file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1])
