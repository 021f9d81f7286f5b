# shellcheck shell=bash
# A real X display with a chosen monitor layout, for running Parqueta under Wine.
#
# The server is Xorg with the "dummy" video driver (xserver-xorg-video-dummy
# 0.4): no GPU needed, and it offers 16 RandR outputs (DUMMY0..DUMMY15), each
# with its own CRTC. Each monitor of the layout is one output placed with
# xrandr, so Wine's XRandR 1.4 display driver (the default) reports exactly
# those rectangles through EnumDisplayMonitors / GetMonitorInfo.
#
# Xvfb cannot do this: it has a single RandR output; "-screen 0 -screen 1
# +xinerama" puts every screen at 0,0; and "xrandr --setmonitor" monitors are
# not used by Wine's XRandR driver. Wine's other driver (Xinerama, chosen with
# HKCU\Software\Wine\X11 Driver UseXRandR=N) crashes in Wine 8.0 while
# enumerating a second monitor, so it is not an option either.
#
# Usage (as root, e.g. in CI; no terminal or stdin needed):
#   source tests/e2e/lib/display.sh
#   trap 'wine_prefix_destroy; display_stop' EXIT   # also on failure
#   display_start triple          # or single, dual, or a list such as
#                                 # "1024x768+0+0,800x600+1024+100"
#   ... DISPLAY is exported; run Wine programs ...
#   wine_server_kill              # end Wine's processes before the display
#   display_stop
#
# A layout is a comma-separated list of WxH+X+Y rectangles in Windows virtual
# screen coordinates; the first one is the primary monitor and should sit at
# 0,0. Negative positions are allowed (a monitor left of or above the
# primary): the X layout is shifted so it starts at 0,0, and Wine shifts it
# back because it puts the primary monitor's origin at 0,0.
#
# Wine reads the monitor layout when its wineserver starts: after changing the
# display, restart Wine's server (wine_server_restart in wine.sh).

DISPLAY_PID=""
DISPLAY_DIR=""
DISPLAY_NUMBER=""
DISPLAY_MODES=" "

# Prints the rectangles of a named layout, or the argument itself.
display_layout_rects() {
  case "$1" in
    single) echo "1024x768+0+0" ;;
    dual) echo "1024x768+0+0,1024x768+1024+0" ;;
    triple) echo "1024x768+0+0,800x600+1024+100,640x480+1824+0" ;;
    *) echo "$1" ;;
  esac
}

# Splits "WxH+X+Y" (X and Y may be negative: "WxH+-100+0" or "WxH-100+0").
_display_parse_rect() {
  local re='^([0-9]+)x([0-9]+)([+-]-?[0-9]+)([+-]-?[0-9]+)$'
  [[ $1 =~ $re ]] || { echo "display: bad rectangle '$1' (want WxH+X+Y)" >&2; return 1; }
  local x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  x=${x#+}; y=${y#+}
  echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]} $((x)) $((y))"
}

_display_write_config() {
  local conf=$1 vw=$2 vh=$3; shift 3
  local size w h modelines="" modes="" seen=" "
  for size in "$@"; do
    [[ $seen == *" $size "* ]] && continue
    seen+="$size "
    w=${size%x*}; h=${size#*x}
    # A plain 60 Hz timing with ordinary blanking (Xorg refuses reduced
    # blanking unless the Monitor section allows it).
    local ht=$((w + 256)) vt=$((h + 30))
    local clock=$(( (ht * vt * 60 + 500000) / 1000000 ))
    modelines+="  Modeline \"$size\" $clock $w $((w + 64)) $((w + 160)) $ht $h $((h + 3)) $((h + 9)) $vt"$'\n'
    modes+=" \"$size\""
  done
  # Room for the whole layout, 32 bits a pixel, in kilobytes, plus slack.
  local vram=$(( (vw * vh * 4) / 1024 + 16384 ))
  cat > "$conf" <<EOF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "AutoBindGPU" "false"
  Option "AutoEnableDevices" "false"
  Option "DontVTSwitch" "true"
  Option "PciForceNone" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam $vram
  DacSpeed 1000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 1.0 - 1000.0
  VertRefresh 1.0 - 1000.0
$modelines
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes$modes
    Virtual $vw $vh
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "layout"
  Screen "screen"
EndSection
EOF
}

# _display_layout_parts LAYOUT: one "W H X Y" line per monitor, shifted so the
# layout starts at 0,0, then "size VW VH" for the whole.
_display_layout_parts() {
  local -a rects=()
  local rect parsed w h x y minx=0 miny=0 maxx=0 maxy=0 out=""
  IFS=, read -r -a rects <<< "$(display_layout_rects "$1")"
  if (( ${#rects[@]} < 1 || ${#rects[@]} > 16 )); then
    echo "display: a layout has 1 to 16 monitors, not ${#rects[@]}" >&2
    return 1
  fi
  for rect in "${rects[@]}"; do
    parsed=$(_display_parse_rect "$rect") || return 1
    read -r w h x y <<< "$parsed"
    (( x < minx )) && minx=$x
    (( y < miny )) && miny=$y
    (( x + w > maxx )) && maxx=$((x + w))
    (( y + h > maxy )) && maxy=$((y + h))
  done
  for rect in "${rects[@]}"; do
    read -r w h x y <<< "$(_display_parse_rect "$rect")"
    out+="$w $h $((x - minx)) $((y - miny))"$'\n'
  done
  printf '%ssize %d %d\n' "$out" $((maxx - minx)) $((maxy - miny))
}

# display_start LAYOUT [LAYOUT...]: starts the server showing the first
# layout, exports DISPLAY. The server can switch to any of the other layouts
# later (display_use) without a restart.
display_start() {
  local first
  first=${1:?display_start needs a layout}
  if [[ -n $DISPLAY_PID ]]; then
    echo "display: already running (pid $DISPLAY_PID); call display_stop first" >&2
    return 1
  fi

  local -a sizes=()
  local layout parts a b c vw=0 vh=0
  for layout in "$@"; do
    parts=$(_display_layout_parts "$layout") || return 1
    while read -r a b c _; do
      if [[ $a == size ]]; then
        (( b > vw )) && vw=$b
        (( c > vh )) && vh=$c
      else
        sizes+=("${a}x${b}")
      fi
    done <<< "$parts"
  done

  DISPLAY_DIR=$(mktemp -d /tmp/parqueta-display.XXXXXX)
  DISPLAY_MODES=" "
  _display_write_config "$DISPLAY_DIR/xorg.conf" "$vw" "$vh" "${sizes[@]}"
  mkdir "$DISPLAY_DIR/conf.d"

  # -displayfd: the server picks a free display number and writes it once it
  # accepts connections, so parallel runs cannot collide.
  local xorg=/usr/lib/xorg/Xorg
  [[ -x $xorg ]] || xorg=Xorg
  "$xorg" -displayfd 3 -config "$DISPLAY_DIR/xorg.conf" -configdir "$DISPLAY_DIR/conf.d" \
    -logfile "$DISPLAY_DIR/Xorg.log" -nolisten tcp -noreset -novtswitch -sharevts \
    3> "$DISPLAY_DIR/number" < /dev/null > "$DISPLAY_DIR/Xorg.out" 2>&1 &
  DISPLAY_PID=$!

  local i
  for ((i = 0; i < 200; i++)); do
    [[ -s $DISPLAY_DIR/number ]] && break
    if ! kill -0 "$DISPLAY_PID" 2> /dev/null; then
      echo "display: Xorg exited at start; its log:" >&2
      tail -n 20 "$DISPLAY_DIR/Xorg.log" "$DISPLAY_DIR/Xorg.out" >&2
      DISPLAY_PID=""
      display_stop
      return 1
    fi
    sleep 0.05
  done
  if [[ ! -s $DISPLAY_DIR/number ]]; then
    echo "display: Xorg did not become ready" >&2
    display_stop
    return 1
  fi
  DISPLAY_NUMBER=$(tr -dc 0-9 < "$DISPLAY_DIR/number")
  export DISPLAY=":$DISPLAY_NUMBER"
  display_use "$first" || { display_stop; return 1; }
}

# display_use LAYOUT: the running server shows LAYOUT, one of those it was
# started with: its monitors on DUMMY0.., the others off, the screen just as
# large as the layout.
display_use() {
  local parts
  parts=$(_display_layout_parts "$1") || return 1
  local -a args=() want=()
  local w h x y i=0 vw vh
  while read -r w h x y; do
    if [[ $w == size ]]; then
      vw=$h
      vh=$x
      continue
    fi
    # Outputs other than DUMMY0 start disconnected and without modes; giving
    # one a mode connects it.
    if (( i > 0 )) && [[ $DISPLAY_MODES != *" DUMMY$i:${w}x${h} "* ]]; then
      xrandr --addmode "DUMMY$i" "${w}x${h}" || return 1
      DISPLAY_MODES+="DUMMY$i:${w}x${h} "
    fi
    args+=(--output "DUMMY$i" --mode "${w}x${h}" --pos "${x}x${y}")
    (( i == 0 )) && args+=(--primary)
    want+=("DUMMY$i ${w}x${h}+$x+$y")
    i=$((i + 1))
  done <<< "$parts"
  local output
  for output in $(display_monitors | awk '{ print $1 }'); do
    [[ ${output#DUMMY} -ge $i ]] && args+=(--output "$output" --off)
  done
  # xrandr 1.5.1 may abort while freeing memory after a multi-output change
  # ("free(): invalid pointer") although the change was made: check the
  # result rather than its exit status.
  xrandr --fb "${vw}x${vh}" "${args[@]}" > "$DISPLAY_DIR/xrandr.out" 2>&1 || true

  local got
  got=$(display_monitors)
  if [[ $got != "$(printf '%s\n' "${want[@]}")" ]]; then
    echo "display: layout not applied; wanted:" >&2
    printf '%s\n' "${want[@]}" >&2
    echo "got:" >&2
    echo "$got" >&2
    cat "$DISPLAY_DIR/xrandr.out" >&2
    return 1
  fi
}

# Prints "OUTPUT WxH+X+Y" for each active RandR output, as the server sees it.
display_monitors() {
  xrandr --query | awk '$2 == "connected" {
    for (i = 3; i <= NF; i++) if ($i ~ /^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$/) { print $1, $i; break }
  }'
}

# display_stop: ends the server and removes its lock, socket and files.
display_stop() {
  local i
  if [[ -n $DISPLAY_PID ]]; then
    kill -TERM "$DISPLAY_PID" 2> /dev/null || true
    for ((i = 0; i < 100; i++)); do
      kill -0 "$DISPLAY_PID" 2> /dev/null || break
      sleep 0.05
    done
    if kill -0 "$DISPLAY_PID" 2> /dev/null; then
      kill -KILL "$DISPLAY_PID" 2> /dev/null || true
    fi
    wait "$DISPLAY_PID" 2> /dev/null || true
  fi
  if [[ -n $DISPLAY_NUMBER ]]; then
    # With -displayfd the server makes no lock file; its socket stays behind
    # only if it was killed outright. Removed only when nothing answers on it.
    local socket="/tmp/.X11-unix/X$DISPLAY_NUMBER"
    if [[ -S $socket ]] && ! xdpyinfo -display ":$DISPLAY_NUMBER" > /dev/null 2>&1; then
      rm -f "$socket"
    fi
  fi
  if [[ -n $DISPLAY_DIR && -d $DISPLAY_DIR ]]; then
    rm -rf "$DISPLAY_DIR"
  fi
  DISPLAY_PID=""
  DISPLAY_DIR=""
  DISPLAY_NUMBER=""
  unset DISPLAY
}
