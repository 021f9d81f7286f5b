# shellcheck shell=bash
# The space bar keeps the picture of the window it lands on.
# shellcheck disable=SC2016  # single-quoted $HOME and $T are meant literally

# check_picture FILE W H COLOUR: a valid W x H PNG with at least a tenth of its
# pixels in COLOUR (the screen it started from).
check_picture() {
  local file=$1 w=$2 h=$3 colour=$4 info count
  [[ $(head -c 8 "$file" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] || fail "$file is not a PNG"
  info=$(convert_ "$file" -format '%m %w %h' info: 2>&1) || fail "$file does not decode: $info"
  [[ $info == "PNG $w $h" ]] || fail "$file is '$info', not PNG $w $h"
  count=$(convert_ "$file" -format %c histogram:info:- | awk -v c="#${colour^^}" 'index($0, c) {print $1+0; exit}')
  ((${count:-0} * 10 >= w * h)) || fail "$file has ${count:-0} pixels of #$colour: not the picture from the screen"
  note "ok: $file is a $w x $h PNG, ${count} pixels #$colour"
}

# One row: where user-dirs.dirs goes ("none", "config" for $XDG_CONFIG_HOME,
# "home" for ~/.config with XDG_CONFIG_HOME unset) | its XDG_PICTURES_DIR line |
# the folder expected, under which Parqueta/ is made.
case_snapshot_folder() {
  local rows=(
    'config|XDG_PICTURES_DIR="$HOME/Bilder"|$HOME/Bilder'
    'config|XDG_PICTURES_DIR="$T/elsewhere/Shots"|$T/elsewhere/Shots'
    'none||$HOME/Pictures'
    'config|XDG_DOCUMENTS_DIR="$HOME/Docs"|$HOME/Pictures'
    'home|XDG_PICTURES_DIR="$HOME/Img"|$HOME/Img'
  )
  local row where line expected n=0
  for row in "${rows[@]}"; do
    n=$((n + 1))
    IFS='|' read -r where line expected <<< "$row"
    export HOME=$T/home$n XDG_CONFIG_HOME=$T/config$n
    mkdir -p "$HOME" "$XDG_CONFIG_HOME"
    line=${line//'$T'/$T}
    expected=${expected//'$T'/$T}
    expected=${expected//'$HOME'/$HOME}
    case $where in
      config) printf '# written by the test\n%s\n' "$line" > "$XDG_CONFIG_HOME/user-dirs.dirs" ;;
      home)
        unset XDG_CONFIG_HOME
        mkdir -p "$HOME/.config"
        printf '%s\n' "$line" > "$HOME/.config/user-dirs.dirs"
        ;;
    esac
    saver_show 1
    type_key space
    expect_ended 0 "space"
    local out files
    out=$(cat "$T/out")
    [[ $out =~ ^Pic\ saved\ as\ (.*/Pic[0-9]{17}\.png)$ ]] || fail "stdout is '$out'"
    [[ ${BASH_REMATCH[1]} == "$expected/Parqueta/Pic"* ]] || fail "saved as ${BASH_REMATCH[1]}, not under $expected/Parqueta"
    mapfile -t files < <(find "$T" -type f \( -name 'Pic*' -o -name '.Pic*' \))
    [[ ${files[*]} == "${BASH_REMATCH[1]}" ]] || fail "files made: ${files[*]:-none}"
    check_picture "${BASH_REMATCH[1]}" 1024 768 "$E2E_ROOT_COLOUR"
    [[ -z $(cat "$T/err") ]] || fail "stderr: $(cat "$T/err")"
    rm -f "${BASH_REMATCH[1]}"
  done
}

# case_snapshot_failure: two monitors, the pictures folder under a plain file:
# space on the second window says which file failed and why, makes no file,
# and the saver goes on.
case_snapshot_failure() {
  : > "$HOME/blocker"
  printf 'XDG_PICTURES_DIR="$HOME/blocker/Pics"\n' > "$XDG_CONFIG_HOME/user-dirs.dirs"
  saver_show 2
  local second
  second=$(saver_window 2)
  type_key space
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "space did not hide the second window"
  wait_until "$E2E_WAIT" grep -q . "$T/err" || fail "nothing on stderr"
  local err
  err=$(cat "$T/err")
  note "stderr: $err"
  grep -Eq "^parqueta: .*$HOME/blocker/Pics/Parqueta/Pic[0-9]{17}\.png'?: [^ ].*" <<< "$err" ||
    fail "stderr does not name the file and a reason: $err"
  [[ -z $(cat "$T/out") ]] || fail "stdout: $(cat "$T/out")"
  expect_running "a failed snapshot"
  [[ -z $(find "$T" -type f \( -name 'Pic*' -o -name '.Pic*' \)) ]] || fail "files made: $(find "$T" -name '*Pic*')"
  type_key a
  expect_ended 0 "a key on the main window"
}

# case_snapshot_per_monitor: three monitors, space on each window in turn (the
# focused one, last first): each saves a picture of its own monitor's size and
# content and closes its window; the main one's ends the saver.
case_snapshot_per_monitor() {
  local rects=() colours=(c03030 3050c0 c0a020) i w h x y
  IFS=, read -r -a rects <<< "${E2E_LAYOUTS[triple]}"
  for ((i = 0; i < 3; i++)); do
    IFS='x+' read -r w h x y <<< "${rects[$i]}"
    xprobe fill "${colours[$i]}" "$x" "$y" "$w" "$h"
  done
  saver_show 3
  local lines=()
  for ((i = 3; i >= 1; i--)); do
    xprobe changes "$(saver_window "$i")" 2 "$E2E_WAIT" > /dev/null || fail "window $i does not change"
    type_key space
    if ((i > 1)); then
      wait_until "$E2E_WAIT" window_unmapped "$(saver_window "$i")" || fail "space did not hide window $i"
      wait_until "$E2E_WAIT" line_count_is "$T/out" $((4 - i)) || fail "messages: $(cat "$T/out")"
      expect_running "space on window $i"
    fi
  done
  expect_ended 0 "space on the main window"
  mapfile -t lines < "$T/out"
  ((${#lines[@]} == 3)) || fail "messages: ${lines[*]}"
  for ((i = 0; i < 3; i++)); do
    [[ ${lines[$i]} =~ ^Pic\ saved\ as\ ($HOME/Pictures/Parqueta/Pic[0-9]{17}\.png)$ ]] || fail "message '${lines[$i]}'"
    IFS='x+' read -r w h x y <<< "${rects[$((2 - i))]}"
    check_picture "${BASH_REMATCH[1]}" "$w" "$h" "${colours[$((2 - i))]}"
  done
  (($(find "$HOME/Pictures/Parqueta" -type f | wc -l) == 3)) || fail "files: $(ls -a "$HOME/Pictures/Parqueta")"
}

e2e_case --on x11 snapshot_folder case_snapshot_folder
e2e_case --on x11 --layout dual snapshot_failure case_snapshot_failure
e2e_case --on x11 --layout triple snapshot_per_monitor case_snapshot_per_monitor
