# shellcheck shell=bash
# Throwaway Wine prefixes for the end-to-end tests (Debian 12's Wine 8.0).
#
#   source tests/e2e/lib/wine.sh
#   wine_prefix_create win64        # or win32; sets and exports WINEPREFIX
#   wine_run ./Parqueta.scr /s      # runs with the loader matching the prefix
#   wine_server_restart             # after changing the display layout
#   wine_prefix_destroy             # stops every process of the prefix, deletes it
#
# A win64 prefix runs 64-bit programs. 32-bit programs need Debian's wine32
# package (i386) and a kernel that runs 32-bit x86 code; wine_can_run_32bit
# says whether this machine can. A prefix takes about 8 s to create and
# 700 MB of disk; it can be reused by many tests (restart its server between
# display layouts), or copied from a template with wine_prefix_clone (~1 s).
#
# Needs DISPLAY (display.sh) for anything that opens a window; creating a
# prefix works without one.

WINE_LOADER64=/usr/lib/wine/wine64
WINE_LOADER32=/usr/lib/wine/wine
WINE_BOOT_TIMEOUT=${WINE_BOOT_TIMEOUT:-120}

# Wine maps file names through the locale's character set: where no locale
# is set (a plain Debian root) a name such as "café ж" cannot be made at all.
# C.UTF-8 is always there.
if [[ $(locale charmap 2> /dev/null) != UTF-8 ]]; then export LC_ALL=C.UTF-8; fi

export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts, no desktop menu entries.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

# True when the 32-bit loader can be executed (wine32 installed and the
# kernel has 32-bit x86 support enabled).
wine_can_run_32bit() {
  [[ -x $WINE_LOADER32 ]] && "$WINE_LOADER32" --version > /dev/null 2>&1
}

# The loader for the current prefix.
_wine_loader() {
  if [[ ${WINEARCH:-win64} == win32 ]]; then
    echo "$WINE_LOADER32"
  else
    echo "$WINE_LOADER64"
  fi
}

wine_run() {
  local loader
  loader=$(_wine_loader)
  WINELOADER=$loader "$loader" "$@"
}

# The wineserver binary; the server is 64-bit for both kinds of prefix.
_wine_server() {
  local s
  for s in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver32; do
    [[ -x $s ]] && { echo "$s"; return; }
  done
  command -v wineserver
}

# wine_prefix_create [win64|win32]: a fresh prefix in a new temporary folder.
wine_prefix_create() {
  local arch=${1:-win64}
  case $arch in
    win64) ;;
    win32)
      if ! wine_can_run_32bit; then
        echo "wine: no 32-bit Wine here (wine32:i386 missing or 32-bit x86 disabled in the kernel)" >&2
        return 1
      fi
      ;;
    *) echo "wine: unknown prefix kind '$arch'" >&2; return 1 ;;
  esac
  export WINEARCH=$arch
  WINEPREFIX=$(mktemp -d /tmp/parqueta-wine.XXXXXX)
  export WINEPREFIX
  if ! timeout "$WINE_BOOT_TIMEOUT" env WINELOADER="$(_wine_loader)" "$(_wine_loader)" wineboot -i \
      > "$WINEPREFIX.boot.log" 2>&1; then
    echo "wine: wineboot failed or timed out; its output:" >&2
    tail -n 20 "$WINEPREFIX.boot.log" >&2
    wine_prefix_destroy
    return 1
  fi
  # ShowCrashDialog=0: a crash prints a backtrace and exits instead of
  # opening a dialog that keeps the test waiting.
  # Managed=N: there is no window manager, and Wine waits up to 2 s for one
  # whenever a managed (captioned) window such as a message box is hidden;
  # unmanaged windows also get the keyboard focus from Wine itself, so
  # "xdotool key" reaches them wherever the pointer is.
  cat > "$WINEPREFIX/drive_c/parqueta-tests.reg" <<'EOF'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
EOF
  if ! wine_run reg import 'C:\parqueta-tests.reg' > /dev/null 2>&1; then
    echo "wine: could not import the test settings" >&2
  fi
  rm -f "$WINEPREFIX/drive_c/parqueta-tests.reg"
  # wineboot has finished its work; what still runs (services, explorer) only
  # idles. Ending it now saves the registry and takes ~1 s instead of ~5 s.
  wine_server_kill
  rm -f "$WINEPREFIX.boot.log"
}

# wine_prefix_clone TEMPLATE: a copy of a prefix made earlier with
# wine_prefix_create (whose server must have stopped).
wine_prefix_clone() {
  local template=${1:?wine_prefix_clone needs a template prefix}
  WINEPREFIX=$(mktemp -d /tmp/parqueta-wine.XXXXXX)
  export WINEPREFIX
  cp -a "$template/." "$WINEPREFIX/"
  if grep -q '^#arch=win32' "$WINEPREFIX/system.reg"; then
    export WINEARCH=win32
  else
    export WINEARCH=win64
  fi
}

# Waits (up to SECONDS, default 60) until every process of the prefix has
# ended and its server has quit; ends them all if that takes longer.
wine_server_wait() {
  [[ -n ${WINEPREFIX:-} ]] || return 0
  if ! timeout "${1:-60}" "$(_wine_server)" -w; then
    echo "wine: processes still running after ${1:-60} s; ending them" >&2
    wine_server_kill
  fi
}

# Ends every process of the prefix now, and waits for the server to quit.
wine_server_kill() {
  [[ -n ${WINEPREFIX:-} ]] || return 0
  "$(_wine_server)" -k 2> /dev/null || true  # fails when no server runs
  timeout 30 "$(_wine_server)" -w || true
}

# The monitor layout is read when the server starts: call this after
# display_start / display_stop when the prefix is reused.
wine_server_restart() {
  wine_server_kill
}

# Ends the prefix's processes and deletes it, with the socket folder its
# server made: Debian's Wine keeps that in /tmp/wine-XXXXXX (named in the
# prefix's "wineserver" file) as server-<device>-<inode> of the prefix.
wine_prefix_destroy() {
  [[ -n ${WINEPREFIX:-} ]] || return 0
  local tag="" socket_dir=""
  if [[ -d $WINEPREFIX ]]; then
    wine_server_kill
    [[ -f $WINEPREFIX/wineserver ]] && tag=$(< "$WINEPREFIX/wineserver")
    if [[ $tag =~ ^wine-[A-Za-z0-9]+$ ]]; then
      socket_dir=/tmp/$tag/server-$(stat -c '%d %i' "$WINEPREFIX" | awk '{ printf "%x-%x", $1, $2 }')
    fi
  fi
  case $WINEPREFIX in
    /tmp/parqueta-wine.*) rm -rf "$WINEPREFIX" "$WINEPREFIX.boot.log" ;;
  esac
  if [[ -n $socket_dir ]]; then
    rm -rf "$socket_dir"
    rmdir "${socket_dir%/*}" 2> /dev/null || true  # other prefixes may share it
  fi
  unset WINEPREFIX WINEARCH
}
