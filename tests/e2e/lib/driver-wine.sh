# shellcheck shell=bash
# shellcheck disable=SC2034  # its variables are read by the cases and the other files
# The Wine driver: the 64-bit Parqueta.scr under Wine 8.0 on the harness's X
# server, in one throwaway prefix whose server restarts when the layout
# changes. Input is real X input (xdotool); the windows are read from inside
# Wine by winprobe, the About box by aboutprobe (and the hook it loads into
# Parqueta's process); a link the box opens starts linklog, registered in the
# prefix as the mail program and web browser, which logs its arguments. All
# four are built in the win64 tree (PARQUETA_E2E_TOOLS).
#
# What Wine does here, found out by trying (Wine 8.0, unmanaged windows):
# - When a window appears under a still pointer, X sends it EnterNotify and
#   Wine turns that into a WM_MOUSEMOVE at the pointer's position, as Windows
#   does: a saver window that appears under the pointer takes the pointer's
#   position as its first move. A window the pointer has not yet been over
#   sees its first move when the pointer enters it.
# - Wine merges WM_MOUSEMOVE messages that are still queued, so a move made
#   before the saver has read that first one may become the first move itself.
#   The pointer cases make their first move along one axis only and then test
#   the other, so the origin is known on the axis under test either way.
# - The RandR server keeps the pointer on the monitors: it cannot be parked in
#   a gap of the layout.
# - xdotool's keys go to the window Wine gave the focus to: the saver window
#   shown last, then the next one when that hides.
#
# Set before driver_setup: E2E_BUILD_ROOT (holding win64, win32 and
# win64-noversion).

E2E_DRIVER=wine
# Seconds a case watches for something that should not happen (the saver
# ending after a key that must not end it). Input reaches the saver in well
# under this; a longer value only makes the suite slower.
E2E_GRACE=${E2E_GRACE:-0.8}

source "${BASH_SOURCE[0]%/*}/wine.sh"

driver_setup() {
  local tools=$E2E_BUILD_ROOT/win64/tests/e2e/tools
  E2E_SCR=$E2E_BUILD_ROOT/win64/src/platform/win32/Parqueta.scr
  E2E_SCR32=$E2E_BUILD_ROOT/win32/src/platform/win32/Parqueta.scr
  E2E_SCR_NOVERSION=$E2E_BUILD_ROOT/win64-noversion/src/platform/win32/Parqueta.scr
  WINPROBE=$tools/winprobe.exe
  ABOUTPROBE=$tools/aboutprobe.exe
  LINKLOG=$tools/linklog.exe
  local file
  for file in "$E2E_SCR" "$WINPROBE" "$ABOUTPROBE" "$tools/aboutprobehook.dll" "$LINKLOG"; do
    [[ -f $file ]] || { echo "wine driver: no $file (build the win64 preset)" >&2; return 1; }
  done
  wine_prefix_create win64 || return 1
  # The probes and the link logger run from the prefix's drive C:, so that
  # linklog's log (beside it) is the driver's own.
  WINE_TOOLS=$WINEPREFIX/drive_c/e2e-tools
  mkdir -p "$WINE_TOOLS"
  cp "$WINPROBE" "$ABOUTPROBE" "$tools/aboutprobehook.dll" "$LINKLOG" "$WINE_TOOLS/"
  WINPROBE=$WINE_TOOLS/winprobe.exe
  ABOUTPROBE=$WINE_TOOLS/aboutprobe.exe
  LINK_LOG=$WINE_TOOLS/linklog.log
  LINKLOG_IN_PREFIX=$WINE_TOOLS/linklog.exe
  register_link_handlers || { echo "wine driver: could not register the link handlers" >&2; return 1; }
}
driver_teardown() { wine_prefix_destroy > /dev/null 2>&1; }

# Wine reads the monitors when its server starts.
driver_layout_changed() { wine_server_restart; }

driver_case_begin() {
  : > "$LINK_LOG"
  timeout 10 xsetroot -solid "#$E2E_ROOT_COLOUR" || return 1
  pointer_move 500 400
}

# A Windows process whose loader was ended goes with it; if one is somehow
# still there, it would hold the single-instance lock for the next case.
driver_case_end() {
  local user
  # The plain file block_snapshot_folder put where the pictures go next.
  for user in "$WINEPREFIX"/drive_c/users/*/; do
    [[ -f $user/Pictures/Parqueta ]] && rm -f "$user/Pictures/Parqueta"
  done
  if probe windows Parqueta.scr > /dev/null 2>&1; then
    echo "a Parqueta.scr process is still there; restarting Wine"
    wine_server_restart
  fi
  return 0
}

# A Windows program under Wine, bounded; its CR LF line ends become LF.
wine_timed() { # SECONDS PROGRAM ARGS...
  local limit=$1
  shift
  timeout -k 5 "$limit" env WINELOADER="$WINE_LOADER64" "$WINE_LOADER64" "$@"
}
probe() {
  wine_timed 30 "$WINPROBE" "$@" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}
aboutprobe() {
  wine_timed 30 "$ABOUTPROBE" "$@" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# "WxH+X+Y" to "left,top,right,bottom".
rect_ltrb() {
  local w h x y
  read -r w h x y <<< "$(rect_parts "$1")"
  echo "$x,$y,$((x + w)),$((y + h))"
}
# "left,top,right,bottom" to "WxH+X+Y".
ltrb_rect() {
  local l t r b
  IFS=, read -r l t r b <<< "$1"
  echo "$((r - l))x$((b - t))+$l+$t"
}

# field LINE NAME: the value of NAME=... on a probe line (not for text).
field() { sed -n "s/.* $2=\\([^ ]*\\).*/\\1/p" <<< "$1" | head -n 1; }

# The text="..." of a probe line, unescaped.
text_of() {
  local t
  t=$(sed -n 's/.* text="\(.*\)"$/\1/p' <<< "$1")
  t=${t//\\\"/\"}
  t=${t//\\n/$'\n'}
  printf '%s' "${t//\\\\/\\}"
}

# The Windows path of a file under the prefix's drive C:.
windows_path() {
  local rel=${1#"$WINEPREFIX/drive_c/"}
  printf 'C:\\%s\n' "${rel//\//\\}"
}
# The Windows name of any Linux path (drive Z: is the Linux root).
z_path() { local p; p=$(readlink -f "$1"); printf 'Z:%s\n' "${p//\//\\}"; }

# ---- the program -----------------------------------------------------------

# The folder of this case's copy of the saver, in the prefix's drive C:,
# where the program sees it as C:\e2e\NAME (its snapshots go beside it).
saver_folder() {
  local folder
  folder="$WINEPREFIX/drive_c/e2e/$(e2e_slug "$E2E_CASE_NAME")"
  mkdir -p "$folder"
  [[ -f $folder/Parqueta.scr ]] || cp "${E2E_SCR_UNDER_TEST:-$E2E_SCR}" "$folder/Parqueta.scr"
  printf '%s\n' "$folder"
}

# saver_start [ARGS...]: this case's Parqueta.scr with ARGS in the background.
# PQ is its process (a timeout wrapper around Wine's loader, which passes the
# program's exit status on); SAVER_FOLDER the folder it runs in.
saver_start() {
  SAVER_FOLDER=$(saver_folder)
  _saver_spawn "$SAVER_FOLDER" "$@"
  PQ=$!
}

# saver_start_other ARGS...: a second instance beside it, OTHER.
saver_start_other() {
  _saver_spawn "$(saver_folder)" "$@"
  OTHER=$!
}

_saver_spawn() {
  local folder=$1
  shift
  (
    cd "$folder" || exit 99
    exec timeout -k 5 "$E2E_LIMIT" env WINELOADER="$WINE_LOADER64" "$WINE_LOADER64" Parqueta.scr "$@"
  ) >> "$T/wine-output.log" 2>&1 < /dev/null &
  e2e_track "$!"
}

# saver_run ARGS...: to its end, at most E2E_WAIT seconds; STATUS.
saver_run() {
  saver_start_other "$@"
  process_ends "$OTHER" "$E2E_WAIT" || fail "Parqueta.scr $* still runs after $E2E_WAIT s"
  STATUS=$ENDED_STATUS
}

running() { kill -0 "$PQ" 2> /dev/null; }
gone() { ! kill -0 "$PQ" 2> /dev/null; }

# process_ends PID SECONDS: waits for the process to end; its exit status is
# then in ENDED_STATUS. False when it still runs after SECONDS.
process_ends() {
  local pid=$1
  wait_until "$2" _process_gone "$pid" || return 1
  ENDED_STATUS=0
  wait "$pid" || ENDED_STATUS=$?
}
_process_gone() { ! kill -0 "$1" 2> /dev/null; }

# saver_show COUNT [ARGS...]: starts "/s" (or ARGS) and waits until COUNT
# saver windows are visible. MAIN is the main one.
saver_show() {
  local count=$1
  shift
  (($# > 0)) || set -- /s
  saver_start "$@"
  wait_until "$E2E_WAIT" has_mapped_savers "$count" ||
    fail "wanted $count visible saver windows; have: $(saver_windows)"
  MAIN=$(saver_window 1)
}

# expect_ended STATUS WHAT: the saver ends with STATUS after WHAT.
expect_ended() {
  local want=$1 what=$2
  process_ends "$PQ" "$E2E_WAIT" || fail "the saver still runs $E2E_WAIT s after $what"
  ((ENDED_STATUS == want)) || fail "after $what the saver exited with $ENDED_STATUS, not $want"
  note "ok: $what ends it with $want"
}

# expect_running WHAT: the saver is still there E2E_GRACE seconds after WHAT
# (watched the whole time, so an early exit shows at once).
expect_running() {
  local what=$1
  if wait_until "$E2E_GRACE" gone; then
    process_ends "$PQ" 1 || true
    fail "$what ended the saver (status ${ENDED_STATUS:-?})"
  fi
  note "ok: still running after $what"
}

# ---- its windows -------------------------------------------------------------

# Every top-level window of the running Parqueta.scr processes, topmost
# first, as winprobe prints them (the IME helper windows left out).
saver_process_windows() {
  probe windows Parqueta.scr "$@" 2> /dev/null | grep -v 'class="IME"' || true
}

# "HWND WxH+X+Y mapped|unmapped" and then winprobe's fields, for each saver
# window (class ParquetaSaverWindow), in the order of the monitors they cover
# (the main one first; the windows are made in that order, which
# expect_saver_windows_look checks), then any other.
saver_windows() {
  local -a lines
  local rect line listed=" "
  mapfile -t lines < <(saver_process_windows | grep 'class="ParquetaSaverWindow"')
  for rect in "${E2E_MONITORS[@]}"; do
    rect=$(rect_ltrb "$rect")
    for line in "${lines[@]}"; do
      [[ $(field "$line" rect) == "$rect" && $listed != *" $(field "$line" hwnd) "* ]] || continue
      _saver_window_line "$line"
      listed+="$(field "$line" hwnd) "
    done
  done
  for line in "${lines[@]}"; do
    [[ $listed == *" $(field "$line" hwnd) "* ]] || _saver_window_line "$line"
  done
}
_saver_window_line() {
  printf '%s %s %s %s\n' "$(field "$1" hwnd)" "$(ltrb_rect "$(field "$1" rect)")" \
    "$([[ $(field "$1" visible) == 1 ]] && echo mapped || echo unmapped)" "$1"
}
saver_window() { saver_windows | sed -n "${1}p" | cut -d' ' -f1; }
mapped_savers() { grep -c '^[^ ]* [^ ]* mapped ' <<< "$(saver_windows)"; }
has_mapped_savers() { [[ $(mapped_savers) == "$1" ]]; }
window_mapped() { grep -q "^$1 [^ ]* mapped " <<< "$(saver_windows)"; }
window_unmapped() { grep -q "^$1 [^ ]* unmapped " <<< "$(saver_windows)"; }
# The window holding the keyboard focus (of the foreground thread).
focused_window() { field "$(probe focus)" focus; }
focus_is() { [[ $(focused_window) == "$1" ]]; }

# Every top-level window of the program, shown or not.
program_windows() { saver_process_windows; }

# The program has no console: what it writes cannot be checked here.
expect_quiet() { note "$1: a Windows program without a console says nothing on stdout"; }

# expect_error_message TEXT: the program started last shows a box captioned
# Parqueta saying TEXT with one OK button and no icon, and no saver window;
# it runs until OK is pressed and then ends with status 0.
expect_error_message() {
  local box
  wait_message_box
  box=$(message_box)
  note "$box"
  expect_message_box "$box" "$1"
  [[ -z $(saver_windows) ]] || fail "saver windows were made: $(saver_windows)"
  expect_running "the box showed"
  click_ok
  expect_ended 0 "OK"
}

# Window style bits that would give a window a frame or a caption.
readonly E2E_FRAME_STYLES=$((0x00CF0000))   # WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
readonly E2E_FRAME_EXSTYLES=$((0x00020301)) # WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE

# expect_saver_windows_look: what Windows adds to the saver windows: made in
# the monitors' order (each window shown comes on top, so the z-order,
# topmost first, is that order reversed); each a borderless pop-up whose
# client area is the whole window; no other window of the program shows.
expect_saver_windows_look() {
  local line rect style exstyle others by_monitor by_z
  by_monitor=$(saver_windows | cut -d' ' -f1)
  by_z=$(saver_process_windows | grep 'class="ParquetaSaverWindow"' | tac | sed 's/.* hwnd=\([^ ]*\).*/\1/')
  [[ $by_z == "$by_monitor" ]] || fail "the windows were not made in the monitors' order: z-order [$by_z], monitors [$by_monitor]"
  while read -r line; do
    rect=$(field "$line" rect)
    [[ $(field "$line" client) == "$rect" ]] || fail "a window has a frame: client area $(field "$line" client) of $rect"
    style=$(($(field "$line" style)))
    exstyle=$(($(field "$line" exstyle)))
    ((style & 0x80000000)) || fail "a window is not a pop-up window (style $(field "$line" style))"
    ((style & E2E_FRAME_STYLES)) && fail "a window has frame styles ($(field "$line" style))"
    ((exstyle & E2E_FRAME_EXSTYLES)) && fail "a window has edge styles ($(field "$line" exstyle))"
  done < <(saver_windows)
  others=$(saver_process_windows | grep -v 'class="ParquetaSaverWindow"' | grep ' visible=1 ' || true)
  [[ -z $others ]] || fail "other visible windows: $others"
}

# expect_saver_gone: no window of the program is left.
expect_saver_gone() {
  [[ -z $(saver_process_windows) ]] || fail "windows left after the end: $(saver_process_windows)"
}

# expect_pointer_hidden WHERE: the pointer's image cannot be read from
# inside Wine; only noted.
expect_pointer_hidden() { note "the pointer's image $1 is not visible to winprobe"; }

# expect_monitors_seen: Wine reports exactly the layout's monitors, in order,
# the first one primary.
expect_monitors_seen() {
  local got want="" i=0 rect
  for rect in "${E2E_MONITORS[@]}"; do
    want+="monitor $i rect=$(rect_ltrb "$rect") primary=$((i == 0 ? 1 : 0))"$'\n'
    i=$((i + 1))
  done
  got=$(probe monitors | awk '$1 == "monitor" { print $1, $2, $3, $6 }') || fail "winprobe monitors failed"
  [[ $got == "${want%$'\n'}" ]] || fail "Wine sees [$got], wanted [${want%$'\n'}]"
}

# ---- the monitors --------------------------------------------------------------

# displays_change_to RECTS: the X server shows these monitors (WxH+X+Y,...),
# Wine lists them, and the saver is told as Windows tells it. Wine 8 tells
# running programs nothing when the X server's layout changes (although
# EnumDisplayMonitors then lists the new monitors), so winprobe posts
# WM_DISPLAYCHANGE to the saver's windows as Windows sends it to every
# top-level window.
displays_change_to() {
  display_use "$1" > "$T/display_use.log" 2>&1 || fail "the display did not switch to $1: $(cat "$T/display_use.log")"
  wait_until "$E2E_WAIT" _wine_lists "$1" || fail "Wine does not list $1: $(probe monitors)"
  probe displaychange Parqueta.scr > /dev/null || fail "could not post WM_DISPLAYCHANGE to the saver"
}
# _wine_lists RECTS: Wine's monitors are exactly these, in order.
_wine_lists() {
  local got
  got=$(probe monitors | awk '$1 == "monitor" { sub("rect=", "", $3); print $3 }' | while read -r r; do ltrb_rect "$r"; done)
  [[ $got == "$(tr , '\n' <<< "$1")" ]]
}

# expect_input_with_saver WHAT: the grabs and the keyboard focus are not
# visible to winprobe; only noted.
expect_input_with_saver() { note "the input after $1 is not checked under Wine"; }

# ---- snapshots -------------------------------------------------------------------

# The picture files in "data" beside this case's .scr, one path a line.
snapshot_files() { find "$(saver_folder)/data" -maxdepth 1 -name 'Pic*' 2> /dev/null | sort; }
has_snapshots() { [[ $(count_lines "$(snapshot_files)") -eq $1 ]]; }

# The one picture, named Pic<yyyymmddhhmmsszzz>.bmp from today; prints its path.
the_snapshot() {
  local files name
  files=$(snapshot_files)
  [[ $(count_lines "$files") -eq 1 ]] || { echo "want one snapshot in data, have: [$files]" >&2; return 1; }
  name=${files##*/}
  [[ $name =~ ^Pic[0-9]{17}\.bmp$ ]] || { echo "snapshot name $name is not Pic<17 digits>.bmp" >&2; return 1; }
  [[ ${name:3:8} == "$E2E_DAY_AT_START" || ${name:3:8} == "$(date +%Y%m%d)" ]] ||
    { echo "snapshot $name is not from today" >&2; return 1; }
  printf '%s\n' "$files"
}

# expect_saved_message FILE: a box says "Pic saved as C:\...\FILE" with OK
# and no icon; it stays, the saver running, until OK, and then goes.
expect_saved_message() {
  local box
  wait_message_box
  box=$(message_box)
  note "$box"
  expect_message_box "$box" "Pic saved as $(windows_path "$1")"
  expect_running "the box showed"
  [[ -n $(message_box) ]] || fail "the box went away without OK"
  click_ok
  wait_until "$E2E_WAIT" no_message_box || fail "the box stays after OK"
  expect_running "OK"
}

# expect_snapshot_picture FILE W H: a whole W x H BMP. (How much of the
# screen it still shows depends on how long Wine took to deliver the key,
# so the share of the root colour is only noted.)
expect_snapshot_picture() {
  expect_bmp "$1" "$2" "$3"
  note "root colour in the picture: $(share_of_colour "$1" "$2x$3+0+0" "#$E2E_ROOT_COLOUR")"
}

# The prefix user's Pictures folder (C:\users\NAME\Pictures), made a real
# folder inside the prefix: Wine links it to the Linux home, where no test may
# write.
prefix_pictures_folder() {
  local user pictures
  user=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
  [[ -n $user ]] || fail "no user folder in the prefix"
  pictures=$user/Pictures
  if [[ -L $pictures ]]; then
    rm -f "$pictures" || fail "could not unlink $pictures"
  fi
  mkdir -p "$pictures" || fail "could not make $pictures"
  printf '%s\n' "$pictures"
}

# "data" beside the .scr is a plain file, and so is Parqueta in the user's
# Pictures folder, where the picture goes next: no folder can be made in
# either place. (driver_case_end takes the second file away.)
block_snapshot_folder() {
  local pictures
  echo "not a folder" > "$(saver_folder)/data"
  pictures=$(prefix_pictures_folder)
  rm -rf "$pictures/Parqueta"
  echo "not a folder" > "$pictures/Parqueta"
}

# expect_snapshot_failure_said: a box with an icon names the file and the
# reason; the saver runs while it shows; OK takes it away.
expect_snapshot_failure_said() {
  local box where
  wait_message_box
  box=$(message_box)
  note "$box"
  where=$(windows_path "$(saver_folder)/data")
  where=${where//\\/\\\\}
  expect_message_box "$box" "${where}\\\\Pic[0-9]{17}\\.bmp.*: [^ ].*" match icon
  expect_running "the error showed"
  click_ok
  wait_until "$E2E_WAIT" no_message_box || fail "the box stays after OK"
}

# The files named data and Parqueta are as they were, and nothing else was
# left beside them.
expect_no_snapshot_made() {
  local folder pictures stuff
  folder=$(saver_folder)
  pictures=$(prefix_pictures_folder)
  [[ $(< "$folder/data") == "not a folder" ]] || fail "the file named data was changed"
  stuff=$(cd "$folder" && find . -mindepth 1 | sort | tr '\n' ' ')
  [[ $stuff == "./Parqueta.scr ./data " ]] || fail "files left behind: $stuff"
  [[ $(< "$pictures/Parqueta") == "not a folder" ]] || fail "the file named Parqueta in Pictures was changed"
  stuff=$(cd "$pictures" && find . -mindepth 1 | sort | tr '\n' ' ')
  [[ $stuff == "./Parqueta " ]] || fail "files left in Pictures: $stuff"
}

# Little-endian unsigned (u) or signed (d) integer of SIZE bytes at OFFSET.
le_int() { od -An -t "$1$2" -j "$3" -N "$2" "$4" | tr -d ' '; }

# expect_bmp FILE WIDTH HEIGHT: a whole 24-bit uncompressed BMP of that size.
expect_bmp() {
  local file=$1 width=$2 height=$3
  local magic size offset header w h planes bits compression image row
  magic=$(head -c 2 "$file")
  [[ $magic == BM ]] || fail "$file does not start with BM"
  size=$(stat -c %s "$file")
  row=$(((width * 3 + 3) / 4 * 4))
  ((size == 54 + row * height)) || fail "$file has $size bytes, not $((54 + row * height))"
  (($(le_int u 4 2 "$file") == size)) || fail "$file's header gives a file size of $(le_int u 4 2 "$file")"
  offset=$(le_int u 4 10 "$file")
  header=$(le_int u 4 14 "$file")
  w=$(le_int d 4 18 "$file")
  h=$(le_int d 4 22 "$file")
  planes=$(le_int u 2 26 "$file")
  bits=$(le_int u 2 28 "$file")
  compression=$(le_int u 4 30 "$file")
  image=$(le_int u 4 34 "$file")
  ((offset == 54 && header == 40)) || fail "$file: pixel offset $offset, header size $header (want 54, 40)"
  ((w == width && (h == height || h == -height))) || fail "$file is ${w}x${h}, not ${width}x${height}"
  ((planes == 1 && bits == 24 && compression == 0)) ||
    fail "$file: planes $planes, $bits bits, compression $compression (want 1, 24, 0)"
  ((image == 0 || image == row * height)) || fail "$file: image size field $image"
}

# ---- input and output ---------------------------------------------------------

# pointer_move X Y: moves the pointer and waits until the server has it there
# (--sync waits for a change, so it is skipped when the pointer is there).
pointer_move() {
  [[ $(pointer_at) == "$1 $2" ]] && return 0
  timeout 10 xdotool mousemove --sync "$1" "$2" || fail "could not move the pointer to $1,$2"
}
pointer_at() { xdotool getmouselocation --shell | awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x, y }'; }
click() { timeout 10 xdotool click "${1:-1}"; }
type_key() { timeout 10 xdotool key --clearmodifiers "$@"; }

screenshot() { timeout 30 /usr/bin/import -window root "$1"; }

# ---- message boxes -------------------------------------------------------------

# The visible message box (#32770) of the saver, with its children, or nothing.
message_box() {
  saver_process_windows --children |
    awk '/^window / { inbox = ($0 ~ /class="#32770"/ && $0 ~ / visible=1 /) } inbox'
}
wait_message_box() {
  wait_until "$E2E_WAIT" _has_message_box || fail "no message box appeared"
  # The static text may be filled in just after the box shows.
  wait_until 5 _message_box_has_text || true
}
_has_message_box() { [[ -n $(message_box) ]]; }
_message_box_has_text() { [[ -n $(message_box_text "$(message_box)") ]]; }
no_message_box() { [[ -z $(message_box) ]]; }

# The message of a box: its static text control (id 65535).
message_box_text() { text_of "$(grep '^child .* id=65535 class="Static"' <<< "$1" | head -n 1)"; }

# expect_message_box BOX TEXT [exact|match] [no|icon]: BOX is captioned
# "Parqueta", says TEXT (exactly, or matching the extended regular
# expression), has one button, OK, and an icon only when asked for.
expect_message_box() {
  local box=$1 text=$2 how=${3:-exact} icon=${4:-no}
  local caption said buttons icons
  caption=$(text_of "$(head -n 1 <<< "$box")")
  [[ $caption == Parqueta ]] || fail "message box caption is '$caption', not 'Parqueta'"
  said=$(message_box_text "$box")
  if [[ $how == match ]]; then
    [[ $said =~ $text ]] || fail "message box says '$said'; wanted a match for '$text'"
  else
    [[ $said == "$text" ]] || fail "message box says '$said', not '$text'"
  fi
  buttons=$(grep '^child .* class="Button" .* visible=1 ' <<< "$box" || true)
  [[ $(count_lines "$buttons") -eq 1 && $(text_of "$buttons") == OK ]] ||
    fail "message box buttons are not one OK: $(printf '%s' "$buttons" | tr '\n' ';')"
  icons=$(grep -c '^child .* icon=1 ' <<< "$box" || true)
  if [[ $icon == no ]]; then
    ((icons == 0)) || fail "message box shows an icon"
  else
    ((icons == 1)) || fail "message box shows no icon"
  fi
}

# Presses OK on the visible message box.
click_ok() {
  local ok
  ok=$(grep '^child .* class="Button" .* visible=1 .*text="OK"$' <<< "$(message_box)" | head -n 1)
  [[ -n $ok ]] || fail "no OK button to press"
  probe click "$(field "$ok" hwnd)" || fail "could not press OK"
}

# ---- the About box ---------------------------------------------------------------

# The value of KEY in a probe line: key=value or key="quoted \"text\"".
about_field() { # LINE KEY
  local line=$1 key=$2 value
  local quoted_re="(^|[[:space:]])$key=\"((\\\\.|[^\"\\\\])*)\""
  local plain_re="(^|[[:space:]])$key=([^[:space:]]*)"
  if [[ $line =~ $quoted_re ]]; then
    value=${BASH_REMATCH[2]}
    value=${value//\\\"/\"}
    value=${value//\\\\/\\}
    printf '%s' "$value"
  elif [[ $line =~ $plain_re ]]; then
    printf '%s' "${BASH_REMATCH[2]}"
  fi
}

# The controls' ids, by the names the Linux box gives its child windows.
declare -A ABOUT_IDS=([EditEmail]=101 [EditWeb]=102 [ButtonClose]=103)

# about_start [ARGS...]: the About box (no argument, or ARGS such as /c)
# until it shows; ABOUT is its window. Gives up early when the program ends
# without one.
about_start() {
  saver_start "$@"
  wait_until 30 _about_shown || fail "no About box within 30 s"
  ABOUT=$(field "$(aboutprobe wait 1)" hwnd)
}
_about_shown() {
  aboutprobe wait 500 > /dev/null 2>&1 && return 0
  running || fail "the program ended without an About box"
  return 1
}

# The name of the control with the keyboard focus.
about_focus() {
  local id name
  id=$(about_field "$(aboutprobe focus 2> /dev/null)" id)
  for name in "${!ABOUT_IDS[@]}"; do
    [[ ${ABOUT_IDS[$name]} == "$id" ]] && { printf '%s\n' "$name"; return; }
  done
  printf 'id %s\n' "$id"
}
about_focus_is() { [[ $(about_focus) == "$1" ]]; }

# The box and each of its descendants, as aboutprobe layout prints them.
about_layout() { aboutprobe layout; }

# about_click NAME / about_double_click NAME: in the middle of that control.
about_click() { _about_click_on "$1" click 1; }
about_double_click() { _about_click_on "$1" click --repeat 2 --delay 80 1; }
_about_click_on() {
  local name=$1 line l t r b
  shift
  line=$(grep "^child id=${ABOUT_IDS[$name]} " <<< "$(about_layout)") || fail "no control $name"
  IFS=, read -r l t r b <<< "$(about_field "$line" screen)"
  timeout 10 xdotool mousemove --sync $(((l + r) / 2)) $(((t + b) / 2)) "$@" || fail "could not click $name"
}

# The close command (WM_CLOSE), as the caption's close button sends it.
about_close_window() { aboutprobe close > /dev/null || fail "could not send WM_CLOSE"; }
about_count() { about_field "$(aboutprobe count)" count; }
expect_about_gone() { aboutprobe gone 5000 > /dev/null || fail "an About box is left"; }

# The links opened, one a line; a start with other than one argument shows
# as "argc=N ..." so that it matches no link.
opened_links() {
  local line
  [[ -s $LINK_LOG ]] || return 0
  while IFS= read -r line; do
    if [[ $(about_field "$line" argc) == 2 ]]; then
      about_field "$line" arg1
      echo
    else
      printf '%s\n' "$line"
    fi
  done < <(tr -d '\r' < "$LINK_LOG")
}

# The test's own mail program and web browser: linklog.exe "%1".
register_link_handlers() {
  local exe command reg=$WINE_TOOLS/links.reg
  exe=$(windows_path "$LINKLOG_IN_PREFIX")
  command="\\\"${exe//\\/\\\\}\\\" \\\"%1\\\""
  {
    echo 'REGEDIT4'
    echo
    echo '[HKEY_CLASSES_ROOT\mailto\shell\open\command]'
    echo "@=\"$command\""
    echo
    echo '[HKEY_CLASSES_ROOT\http\shell\open\command]'
    echo "@=\"$command\""
  } > "$reg"
  wine_timed 60 reg import "$(windows_path "$reg")" > /dev/null 2>&1 || return 1
  local got
  got=$(wine_timed 60 reg query 'HKCR\mailto\shell\open\command' /ve 2> /dev/null | tr -d '\r')
  wine_server_kill
  [[ $got == *"linklog.exe\" \"%1\""* ]]
}
