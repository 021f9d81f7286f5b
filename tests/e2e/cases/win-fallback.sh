# shellcheck shell=bash
# Windows: where "data" beside the .scr cannot take the picture, it goes to
# Parqueta in the user's Pictures folder, and the message says so; only when
# both places fail does an error box name both attempts and their reasons.
# The space goes to the second of two windows, so the box stays up to be read
# (on the main window the program ends and takes the box with it). The
# Pictures folder is the prefix's own (prefix_pictures_folder), never the
# Linux home Wine links it to.

# Everything under FOLDER, one relative path a line, sorted, on one line.
fallback_listing() { (cd "$1" && find . -mindepth 1 | sort | tr '\n' ' '); }

# Space on the second window; waits until it hides.
fallback_space_on_second() {
  local second
  pointer_move 500 400
  saver_show 2
  second=$(saver_window 2)
  type_key space
  wait_until "$E2E_WAIT" window_unmapped "$second" || fail "space did not hide the second window: $(saver_windows)"
}

# case_fallback_data_is_a_file: a FILE named data is in the way: the picture
# lands in Pictures\Parqueta (made for it), the box names that file, nothing
# is left beside the .scr, and the saver goes on until Escape.
case_fallback_data_is_a_file() {
  local folder pictures files file box
  folder=$(saver_folder)
  pictures=$(prefix_pictures_folder)
  rm -rf "$pictures/Parqueta"
  echo "not a folder" > "$folder/data"
  fallback_space_on_second
  wait_message_box
  box=$(message_box)
  note "$box"
  files=$(find "$pictures/Parqueta" -mindepth 1 2> /dev/null)
  [[ $(count_lines "$files") -eq 1 && ${files##*/} =~ ^Pic[0-9]{17}\.bmp$ ]] ||
    fail "want one Pic<17 digits>.bmp in Pictures\\Parqueta, have: [$files]"
  file=$files
  expect_message_box "$box" "Pic saved as $(windows_path "$file")"
  expect_bmp "$file" 800 600
  [[ $(< "$folder/data") == "not a folder" ]] || fail "the file named data was changed"
  [[ $(fallback_listing "$folder") == "./Parqueta.scr ./data " ]] || fail "left beside the .scr: $(fallback_listing "$folder")"
  expect_running "the picture was saved"
  click_ok
  wait_until "$E2E_WAIT" no_message_box || fail "the box stays after OK"
  type_key Escape
  expect_ended 0 "Escape on the main window"
  rm -rf "$pictures/Parqueta"
}
e2e_case --on wine --layout dual snapshot_fallback_data_is_a_file case_fallback_data_is_a_file

# case_fallback_both_fail: data and Pictures\Parqueta are both FILES: one
# error box with an icon names both files and a reason for each, no file is
# made in either place, the saver goes on.
case_fallback_both_fail() {
  local folder pictures box said data_file pictures_file
  folder=$(saver_folder)
  pictures=$(prefix_pictures_folder)
  rm -rf "$pictures/Parqueta"
  echo "not a folder" > "$folder/data"
  echo "not a folder either" > "$pictures/Parqueta"
  fallback_space_on_second
  wait_message_box
  box=$(message_box)
  note "$box"
  expect_message_box "$box" "Pic[0-9]{17}\\.bmp" match icon
  said=$(message_box_text "$box")
  data_file=$(windows_path "$folder/data")
  pictures_file=$(windows_path "$pictures/Parqueta")
  data_file=${data_file//\\/\\\\}
  pictures_file=${pictures_file//\\/\\\\}
  grep -Eq "^cannot write '${data_file}\\\\Pic[0-9]{17}\\.bmp': [^ ].*" <<< "$said" ||
    fail "the error does not name the file in data and a reason: $said"
  grep -Eq "^cannot write '${pictures_file}\\\\Pic[0-9]{17}\\.bmp': [^ ].*" <<< "$said" ||
    fail "the error does not name the file in Pictures\\Parqueta and a reason: $said"
  ((${#said} < 1000)) || fail "the error is ${#said} characters long"
  [[ $(< "$folder/data") == "not a folder" && $(< "$pictures/Parqueta") == "not a folder either" ]] ||
    fail "a file in the way was changed"
  [[ $(fallback_listing "$folder") == "./Parqueta.scr ./data " ]] || fail "left beside the .scr: $(fallback_listing "$folder")"
  [[ $(fallback_listing "$pictures") == "./Parqueta " ]] || fail "left in Pictures: $(fallback_listing "$pictures")"
  expect_running "the error showed"
  click_ok
  wait_until "$E2E_WAIT" no_message_box || fail "the box stays after OK"
  expect_running "OK on the error"
  if ! window_mapped "$MAIN" || ! has_mapped_savers 1; then fail "the main window alone should show: $(saver_windows)"; fi
  type_key Escape
  expect_ended 0 "Escape on the main window"
  rm -f "$pictures/Parqueta"
}
e2e_case --on wine --layout dual snapshot_fallback_both_fail case_fallback_both_fail

# case_fallback_on_the_main_window: with a file named data in the way, space
# on the only window still keeps the picture, in Pictures\Parqueta, and ends
# the saver cleanly (its box goes with it).
case_fallback_on_the_main_window() {
  local folder pictures files
  folder=$(saver_folder)
  pictures=$(prefix_pictures_folder)
  rm -rf "$pictures/Parqueta"
  echo "not a folder" > "$folder/data"
  pointer_move 500 400
  saver_show 1
  type_key space
  expect_ended 0 "space on the main window"
  files=$(find "$pictures/Parqueta" -mindepth 1 2> /dev/null)
  [[ $(count_lines "$files") -eq 1 && ${files##*/} =~ ^Pic[0-9]{17}\.bmp$ ]] ||
    fail "want one Pic<17 digits>.bmp in Pictures\\Parqueta, have: [$files]"
  expect_bmp "$files" 1024 768
  [[ $(fallback_listing "$folder") == "./Parqueta.scr ./data " ]] || fail "left beside the .scr: $(fallback_listing "$folder")"
  rm -rf "$pictures/Parqueta"
}
e2e_case --on wine snapshot_fallback_on_the_main_window case_fallback_on_the_main_window

# case_snapshot_from_the_system_folder: the saver installed in the system
# folder, run by an account that may write there (as root may in the prefix):
# space keeps the picture in Pictures\Parqueta, and nothing is made in the
# system folder.
case_snapshot_from_the_system_folder() {
  local system pictures files
  system=$WINEPREFIX/drive_c/windows/system32
  pictures=$(prefix_pictures_folder)
  rm -rf "$pictures/Parqueta" "$system/data"
  cp "$E2E_SCR" "$system/Parqueta.scr"
  pointer_move 500 400
  _saver_spawn "$system" /s
  # shellcheck disable=SC2034  # the saver's process, which expect_ended watches
  PQ=$!
  wait_until "$E2E_WAIT" has_mapped_savers 1 || fail "no saver window: $(saver_windows)"
  MAIN=$(saver_window 1)
  type_key space
  expect_ended 0 "space on the main window"
  [[ ! -e $system/data ]] || fail "made in the system folder: $(find "$system/data" | tr '\n' ' ')"
  files=$(find "$pictures/Parqueta" -mindepth 1 2> /dev/null)
  [[ $(count_lines "$files") -eq 1 && ${files##*/} =~ ^Pic[0-9]{17}\.bmp$ ]] ||
    fail "want one Pic<17 digits>.bmp in Pictures\\Parqueta, have: [$files]"
  expect_bmp "$files" 1024 768
  rm -f "$system/Parqueta.scr"
  rm -rf "$pictures/Parqueta"
}
e2e_case --on wine snapshot_from_the_system_folder case_snapshot_from_the_system_folder
