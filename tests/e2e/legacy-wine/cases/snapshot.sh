# shellcheck shell=bash
# The space bar keeps the picture as data\Pic<yyyymmddhhmmsszzz>.bmp beside
# the .scr.

# The snapshot files in FOLDER/data, one name a line.
snapshot_names() { find "$1/data" -maxdepth 1 -name 'Pic*' -printf '%f\n' 2> /dev/null | sort; }

# The one snapshot in FOLDER/data, checked for its name; prints its path.
the_snapshot() {
  local folder=$1 names
  names=$(snapshot_names "$folder")
  [[ $(count_lines "$names") -eq 1 ]] || { echo "want one snapshot in data, have: [$names]" >&2; return 1; }
  [[ $names =~ ^Pic[0-9]{17}\.bmp$ ]] || { echo "snapshot name $names is not Pic<17 digits>.bmp" >&2; return 1; }
  local day=${names:3:8}
  [[ $day == "$E2E_DAY_AT_START" || $day == "$(date +%Y%m%d)" ]] || { echo "snapshot $names is not from today" >&2; return 1; }
  printf '%s\n' "$folder/data/$names"
}

# test_snapshot_single_monitor missing|existing: space writes the snapshot
# and ends the saver; the "saved" box goes with the program.
test_snapshot_single_monitor() {
  local how=$1 folder file share others
  folder=$(saver_folder)
  if [[ $how == existing ]]; then
    mkdir -p "$folder/data"
    echo "kept" > "$folder/data/keep.txt"
  fi
  E2E_DAY_AT_START=$(date +%Y%m%d)
  pointer_to 500 400
  saver_start /s
  wait_saver_windows 1
  press space
  expect_saver_exits_cleanly "space"
  [[ -d $folder/data ]] || fail "no data folder beside the .scr"
  file=$(the_snapshot "$folder") || fail "no proper snapshot"
  e2e_log "snapshot: ${file##*/}"
  expect_bmp "$file" 1024 768
  # The picture started as a copy of the screen, the root colour, and only a
  # few ticks ran before the key.
  share=$(share_of_colour "$file" 1024x768+0+0 "$E2E_ROOT_COLOUR")
  e2e_log "root colour in the snapshot: $share"
  less_than "$share" 0.25 && fail "the snapshot holds little of the screen it started from ($share)"
  others=$(find "$folder/data" -mindepth 1 ! -name 'Pic*.bmp' ! -name keep.txt)
  [[ -z $others ]] || fail "other files in data: $others"
  if [[ $how == existing ]]; then
    [[ $(< "$folder/data/keep.txt") == kept ]] || fail "keep.txt changed"
  fi
}

# test_snapshot_two_monitors: space hides the window made last, saves its
# picture and says where in a box that waits for OK; the saver goes on.
test_snapshot_two_monitors() {
  local folder file box left
  folder=$(saver_folder)
  E2E_DAY_AT_START=$(date +%Y%m%d)
  pointer_to 500 400
  saver_start /s
  wait_saver_windows 2
  press space
  wait_message_box
  file=$(the_snapshot "$folder") || fail "no proper snapshot"
  box=$(message_box)
  e2e_log "$box"
  expect_message_box "$box" "Pic saved as $(windows_path "$file")"
  left=$(visible_saver_windows)
  [[ $(count_lines "$left") -eq 1 && $(field "$left" rect) == "$(rect_ltrb "${E2E_MONITORS[0]}")" ]] ||
    fail "the second window should be hidden and the first shown; visible: $left"
  expect_bmp "$file" 800 600
  expect_saver_running "the box showed"
  [[ -n $(message_box) ]] || fail "the box went away without OK"
  click_ok
  wait_until "$E2E_WAIT" _no_message_box || fail "the box stays after OK"
  expect_saver_running "OK"
  [[ $(count_lines "$(visible_saver_windows)") -eq 1 ]] || fail "the main window went away"
  press Escape
  expect_saver_exits_cleanly "Escape"
}
_no_message_box() { [[ -z $(message_box) ]]; }

# test_snapshot_failure: "data" is a file, so no folder can be made there, and
# so is Parqueta in the user's Pictures folder, where the picture goes next; the
# error names the file and the reason, nothing is left behind, the saver goes on.
test_snapshot_failure() {
  local folder box text stuff pictures
  folder=$(saver_folder)
  echo "not a folder" > "$folder/data"
  # A real folder in the prefix: Wine links Pictures to the Linux home.
  pictures=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)/Pictures
  [[ -L $pictures ]] && rm -f "$pictures"
  mkdir -p "$pictures"
  rm -rf "$pictures/Parqueta"
  echo "not a folder" > "$pictures/Parqueta"
  pointer_to 500 400
  saver_start /s
  wait_saver_windows 2
  press space
  wait_message_box
  box=$(message_box)
  e2e_log "$box"
  local where
  where=$(windows_path "$folder/data")
  where=${where//\\/\\\\}
  expect_message_box "$box" "${where}\\\\Pic[0-9]{17}\\.bmp.*: [^ ].*" match icon
  [[ $(< "$folder/data") == "not a folder" ]] || fail "the file named data was changed"
  stuff=$(cd "$folder" && find . -mindepth 1 | sort | tr '\n' ' ')
  [[ $stuff == "./Parqueta.scr ./data " ]] || fail "files left behind: $stuff"
  stuff=$(cd "$pictures" && find . -mindepth 1 | sort | tr '\n' ' ')
  [[ $stuff == "./Parqueta " ]] || fail "files left in Pictures: $stuff"
  expect_saver_running "the error showed"
  click_ok
  wait_until "$E2E_WAIT" _no_message_box || fail "the box stays after OK"
  expect_saver_running "OK on the error"
  [[ $(count_lines "$(visible_saver_windows)") -eq 1 ]] || fail "the main window went away"
  press Escape
  expect_saver_exits_cleanly "Escape"
  rm -f "$pictures/Parqueta"
}
