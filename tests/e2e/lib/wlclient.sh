# shellcheck shell=bash
# Reading a Wayland client's own protocol log (WAYLAND_DEBUG=1), for the
# compositors whose screens the tests cannot read back: tools/wlclientlog.py
# tells each surface's role, output, configured size, buffer, and how many
# frames the compositor drew of it.
#
#   wlclient_split LOG ERR     a filter: WAYLAND_DEBUG's lines of its input
#                              into LOG, the others into ERR, line by line;
#                              ERR.done once its input has ended
#   wlclient_surfaces LOG      wlclientlog.py's lines for LOG
#   wlclient_field LINE KEY    the value of KEY in one of those lines

WLCLIENT_PYTHON=${WLCLIENT_PYTHON:-/usr/bin/python3}

wlclient_split() {
  awk -v logfile="$1" -v errfile="$2" '/^\[ *[0-9]+\.[0-9]+\] / { print > logfile; fflush(logfile); next }
    { print > errfile; fflush(errfile) }' && : > "$2.done"
}

wlclient_surfaces() { "$WLCLIENT_PYTHON" "$E2E_DIR/tools/wlclientlog.py" "$1"; }

wlclient_field() { sed -n "s/.* $2=\([^ ]*\).*/\1/p; s/^$2=\([^ ]*\).*/\1/p" <<< "$1" | head -1; }
