# shellcheck shell=bash
# The space bar keeps the picture of the window it lands on: on X11 as a PNG
# in the pictures folder, said on stdout; on Windows as a BMP in "data"
# beside the .scr, said in a box when the saver goes on.
# shellcheck disable=SC2016  # single-quoted $HOME and $T are meant literally

# case_snapshot_on_second_window: two monitors. Space on the focused window
# (the one shown last) hides it, saves exactly one picture of its monitor and
# says where; the saver goes on until Escape on the main window.
case_snapshot_on_second_window() {
  local second files
  pointer_move 500 400
  saver_show 2
  second=$(saver_window 2)
  type_key space
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "space did not hide the second window: $(saver_windows)"
  wait_until "$E2E_WAIT" has_snapshots 1 || fail "no picture saved: $(snapshot_files)"
  files=$(the_snapshot) || fail "no proper snapshot"
  expect_saved_message "$files"
  expect_snapshot_picture "$files" 800 600
  window_mapped "$MAIN" && has_mapped_savers 1 || fail "the main window alone should show: $(saver_windows)"
  expect_running "the picture was saved"
  type_key Escape
  expect_ended 0 "Escape"
}
e2e_case --layout dual snapshot_on_second_window case_snapshot_on_second_window

# case_snapshot_failure: two monitors, the folder the picture goes to cannot
# be made: space on the second window hides it, says which file failed and
# why, makes no file, and the saver goes on.
case_snapshot_failure() {
  local second
  block_snapshot_folder
  pointer_move 500 400
  saver_show 2
  second=$(saver_window 2)
  type_key space
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "space did not hide the second window"
  expect_snapshot_failure_said
  expect_running "a failed snapshot"
  expect_no_snapshot_made
  window_mapped "$MAIN" && has_mapped_savers 1 || fail "the main window alone should show: $(saver_windows)"
  type_key Escape
  expect_ended 0 "Escape on the main window"
}
e2e_case --layout dual snapshot_failure case_snapshot_failure

# case_snapshot_failure_on_main_window: one monitor, the folder cannot be
# made: space asks the program to end, yet the failure is still said (on
# Windows the box waits for OK with the saver still there) and the program
# ends with 1, having made no file.
case_snapshot_failure_on_main_window() {
  block_snapshot_folder
  pointer_move 500 400
  saver_show 1
  type_key space
  expect_snapshot_failure_said
  expect_ended 1 "a failed snapshot on the main window"
  expect_no_snapshot_made
}
e2e_case snapshot_failure_on_main_window case_snapshot_failure_on_main_window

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
e2e_case --on x11 snapshot_folder case_snapshot_folder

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
e2e_case --on x11 --layout triple snapshot_per_monitor case_snapshot_per_monitor

# case_snapshot_single_monitor missing|existing: space writes the snapshot
# and ends the saver; the "saved" box goes with the program.
case_snapshot_single_monitor() {
  local how=$1 folder file share others
  folder=$(saver_folder)
  if [[ $how == existing ]]; then
    mkdir -p "$folder/data"
    echo "kept" > "$folder/data/keep.txt"
  fi
  pointer_move 500 400
  saver_show 1
  type_key space
  expect_ended 0 "space"
  [[ -d $folder/data ]] || fail "no data folder beside the .scr"
  file=$(the_snapshot) || fail "no proper snapshot"
  note "snapshot: ${file##*/}"
  expect_bmp "$file" 1024 768
  # The picture started as a copy of the screen, the root colour, and only a
  # few ticks ran before the key.
  share=$(share_of_colour "$file" 1024x768+0+0 "#$E2E_ROOT_COLOUR")
  note "root colour in the snapshot: $share"
  less_than "$share" 0.25 && fail "the snapshot holds little of the screen it started from ($share)"
  others=$(find "$folder/data" -mindepth 1 ! -name 'Pic*.bmp' ! -name keep.txt)
  [[ -z $others ]] || fail "other files in data: $others"
  if [[ $how == existing ]]; then
    [[ $(< "$folder/data/keep.txt") == kept ]] || fail "keep.txt changed"
  fi
}
e2e_case --on wine snapshot_makes_the_data_folder case_snapshot_single_monitor missing
e2e_case --on wine snapshot_uses_an_existing_data_folder case_snapshot_single_monitor existing

# case_main_window_paints_under_the_box: two monitors, space on the second
# window: while its "saved" box is up, the main window goes on painting (the
# band above the box changes between two screenshots a second apart).
case_main_window_paints_under_the_box() {
  local second a b
  pointer_move 500 400
  saver_show 2
  second=$(saver_window 2)
  type_key space
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "space did not hide the second window"
  wait_message_box
  screenshot "$T/under0.png" || fail "no screenshot"
  sleep 1
  screenshot "$T/under1.png" || fail "no screenshot"
  a=$(convert_ "$T/under0.png" -crop 1024x250+0+0 +repage -format %# info:)
  b=$(convert_ "$T/under1.png" -crop 1024x250+0+0 +repage -format %# info:)
  [[ $a != "$b" ]] || fail "the main window did not paint while the box was up"
  rm -f "$T"/under*.png
  click_ok
  wait_until "$E2E_WAIT" no_message_box || fail "the box stays after OK"
  type_key Escape
  expect_ended 0 "Escape on the main window"
}
e2e_case --on wine --layout dual main_window_paints_under_the_box case_main_window_paints_under_the_box
