# shellcheck shell=bash
# The setup program, Parqueta-Setup-<version>-x64.exe (made by the win64
# tree's parqueta-setup target from resources/windows/Parqueta.nsi), and the
# uninstaller it writes. Each case runs in a throwaway prefix of its own,
# copied from the driver's, since they write System32 and HKLM.
#
# What Wine does here, found out by trying (Wine 8.0):
# - "uninstall.exe /S" copies itself to the temporary folder, starts the copy
#   and returns at once with status 0, as on Windows. "_?=FOLDER" runs it in
#   place and gives its status; given as an argument of its own, only for a
#   folder without spaces: Wine quotes an argument with a space when it
#   rebuilds the command line, and NSIS then ignores it. Written into a batch
#   file, a command line reaches the program as written, and cmd awaits it.
# - "wineboot -r" does what Windows does at its next start, the pending
#   deletions included.
# - GetSystemDirectory gives C:\windows\system32.

INSTALLER_SYSDIR='C:\windows\system32'
INSTALLER_SCR="$INSTALLER_SYSDIR\\Parqueta.scr"
INSTALLER_UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Parqueta'
INSTALLER_DESKTOP_KEY='HKCU\Control Panel\Desktop'
INSTALLER_USER_KEY='HKCU\Software\Parqueta'

# installer_prefix: a copy of the driver's prefix for this case, deleted when
# the case ends. SETUP is the setup program; SYS32 and PROGRAM_DIR are the
# Linux paths of System32 and of the default install folder.
installer_prefix() {
  SETUP=$E2E_BUILD_ROOT/win64/Parqueta-Setup-$(project_version)-x64.exe
  [[ -f $SETUP ]] || fail "no $SETUP (the win64 tree builds it when makensis is installed)"
  # A prefix is copied with its server stopped.
  wine_server_kill
  wine_prefix_clone "$WINEPREFIX" || fail "could not copy the prefix"
  trap 'wine_prefix_destroy > /dev/null 2>&1' EXIT
  SYS32=$WINEPREFIX/drive_c/windows/system32
  PROGRAM_DIR="$WINEPREFIX/drive_c/Program Files/Parqueta"
}

# run_setup ARGS...: the setup program to its end; SETUP_STATUS.
run_setup() {
  SETUP_STATUS=0
  wine_timed 120 "$SETUP" "$@" >> "$T/wine-output.log" 2>&1 || SETUP_STATUS=$?
  note "setup $* exited with $SETUP_STATUS"
}

# run_uninstaller_in_place FOLDER: FOLDER\uninstall.exe /S run in place (see
# above), FOLDER without spaces; UNINSTALL_STATUS. It leaves itself behind.
run_uninstaller_in_place() {
  local folder=$1 unix
  unix=$WINEPREFIX/drive_c/${folder#C:\\}
  UNINSTALL_STATUS=0
  wine_timed 120 "$unix/uninstall.exe" /S "_?=$folder" >> "$T/wine-output.log" 2>&1 || UNINSTALL_STATUS=$?
  note "uninstall.exe /S _?=$folder exited with $UNINSTALL_STATUS"
}

# run_quiet_uninstall: the entry's QuietUninstallString run as Windows runs a
# command line (its words as written, through a batch file, which cmd awaits
# to the program's end); UNINSTALL_STATUS. Whatever the uninstaller does after
# it has returned is not awaited: the case looks at once.
run_quiet_uninstall() {
  local command bat=$WINEPREFIX/drive_c/windows/temp/quiet-uninstall.bat
  command=$(value_of QuietUninstallString "$(reg_values "$INSTALLER_UNINSTALL_KEY")") ||
    fail "the entry has no QuietUninstallString"
  printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$command" > "$bat"
  UNINSTALL_STATUS=0
  wine_timed 120 cmd /c 'C:\windows\temp\quiet-uninstall.bat' >> "$T/wine-output.log" 2>&1 || UNINSTALL_STATUS=$?
  note "$command exited with $UNINSTALL_STATUS"
}

# reg_values KEY: "NAME<TAB>TYPE<TAB>DATA" for each value of KEY; fails when
# KEY is missing.
reg_values() {
  local out line name type
  out=$(wine_timed 30 reg query "$1" 2> /dev/null | tr -d '\r') || return 1
  while IFS= read -r line; do
    [[ $line == '    '* ]] || continue
    line=${line#    }
    name=${line%%    *}
    line=${line#*    }
    type=${line%%    *}
    printf '%s\t%s\t%s\n' "$name" "$type" "${line#*    }"
  done <<< "$out"
}

# value_of NAME VALUES: NAME's data in the output of reg_values; fails when
# there is none (names compare without regard to case, as Windows does).
value_of() {
  awk -F '\t' -v name="$1" 'tolower($1) == tolower(name) { print $3; found = 1 } END { exit !found }' <<< "$2"
}

# The current screen saver as "unset" or the path in SCRNSAVE.EXE, and
# ScreenSaveActive.
chosen_saver() {
  local values
  values=$(reg_values "$INSTALLER_DESKTOP_KEY") || fail "no $INSTALLER_DESKTOP_KEY"
  value_of SCRNSAVE.EXE "$values" || echo unset
}
saver_active() {
  value_of ScreenSaveActive "$(reg_values "$INSTALLER_DESKTOP_KEY")" || echo unset
}
# The setup's record of ScreenSaveActive before it chose Parqueta, in the
# account's own settings (user) or in the entry (machine), or "unset".
active_before() { # user|machine
  local key=$INSTALLER_USER_KEY
  [[ $1 == machine ]] && key=$INSTALLER_UNINSTALL_KEY
  value_of ScreenSaveActiveBefore "$(reg_values "$key")" || echo unset
}

choose_saver() { # PATH|unset
  if [[ $1 == unset ]]; then
    wine_timed 30 reg delete "$INSTALLER_DESKTOP_KEY" /v SCRNSAVE.EXE /f > /dev/null 2>&1
    [[ $(chosen_saver) == unset ]] || fail "could not clear SCRNSAVE.EXE"
  else
    wine_timed 30 reg add "$INSTALLER_DESKTOP_KEY" /v SCRNSAVE.EXE /t REG_SZ /d "$1" /f > /dev/null 2>&1 ||
      fail "could not set SCRNSAVE.EXE"
  fi
}
set_saver_active() {
  wine_timed 30 reg add "$INSTALLER_DESKTOP_KEY" /v ScreenSaveActive /t REG_SZ /d "$1" /f > /dev/null 2>&1 ||
    fail "could not set ScreenSaveActive"
}

# What the prefix holds where the setup program writes, for comparing
# before and after: every file and folder of drive C: (the temporary folders
# left out), every registry key, and every value of Control Panel\Desktop or
# naming Parqueta. Wine itself rewrites values elsewhere (its display devices)
# whenever a program opens a window. Read with the server stopped, when the
# registry files are up to date.
prefix_state() {
  wine_server_wait 60
  (
    cd "$WINEPREFIX/drive_c" || exit 1
    find . -path ./users/root/Temp -prune -o -path ./windows/temp -prune -o -print | sort
    cd "$WINEPREFIX" || exit 1
    awk '/^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print FILENAME ": " key; next }
         /^#time=/ || /^"PendingFileRenameOperations"=/ { next }
         key ~ /^\[Control Panel\\\\Desktop\]$/ || tolower($0) ~ /parqueta/ { print FILENAME ": " key " " $0 }' \
      system.reg user.reg
  )
}

# expect_only_own_copy_pending [FOLDER]: the files Windows is to delete at the
# next start are the uninstaller itself, which cannot delete itself while it
# runs (its copy in the temporary folder, or FOLDER\uninstall.exe and FOLDER
# when given, FOLDER with doubled backslashes), and nothing else.
expect_only_own_copy_pending() {
  local folder=${1:-}
  local pending others
  pending=$(grep -h '^"PendingFileRenameOperations"=' "$WINEPREFIX/system.reg")
  note "to delete at the next start: ${pending:-nothing}"
  [[ -z $pending ]] && return 0
  # str(7):"NAME\0\0NAME\0\0" with doubled backslashes; the names are
  # ~nsuN.tmp and ~nsuN.tmp\Un.exe in the temporary folder.
  local own=(-e '^$' -e '.*\\\\Temp\\\\~nsu[0-9]*\.tmp\(\\\\Un\.exe\)\{0,1\}')
  if [[ -n $folder ]]; then
    # shellcheck disable=SC1003  # backslashes, as the registry file doubles them
    own+=(-e '.*:\\\\'"$folder"'\(\\\\\)\{0,1\}' -e '.*:\\\\'"$folder"'\\\\uninstall\.exe')
  fi
  others=$(sed -e 's/^[^"]*"[^"]*"=[^"]*"//' -e 's/"$//' -e 's/\\0/\n/g' <<< "$pending" | grep -v -x "${own[@]}")
  [[ -z $others ]] || fail "other files are left to delete at the next start: $others"
}

# ---- cases --------------------------------------------------------------------

# The setup program's own file: 64-bit, with its version resource and the
# saver's icon (each picture of Parqueta.ico is among its resources).
case_setup_program_file() {
  installer_prefix
  local out
  x86_64-w64-mingw32-objdump -f "$SETUP" | grep -q 'file format pei-x86-64' ||
    fail "$SETUP is not a 64-bit Windows program"
  out=$(probe version "$(z_path "$SETUP")") || fail "no version resource in $SETUP"
  note "$out"
  [[ $(field "$out" file) == "$(project_version)" ]] || fail "file version $(field "$out" file)"
  [[ $(field "$out" product) == "$(project_version)" ]] || fail "product version $(field "$out" product)"
  [[ $(text_of "${out/description=/text=}") == "Parqueta Screensaver Setup" ]] || fail "description: $out"
  perl -e '
    local $/;
    open(my $ico, "<:raw", $ARGV[0]) or die "$ARGV[0]: $!\n"; my $i = <$ico>;
    open(my $exe, "<:raw", $ARGV[1]) or die "$ARGV[1]: $!\n"; my $e = <$exe>;
    my $count = unpack("v", substr($i, 4, 2));
    for my $n (0 .. $count - 1) {
      my ($size, $offset) = unpack("V V", substr($i, 6 + 16 * $n + 8, 8));
      index($e, substr($i, $offset, $size)) >= 0 or die "picture $n ($size bytes) is missing\n";
    }
    print "all $count pictures of the icon are in the setup program\n";
  ' "$E2E_DIR/../../resources/Parqueta.ico" "$SETUP" || fail "the setup program lacks a picture of Parqueta.ico"
}
e2e_case --on wine installer_setup_program_file case_setup_program_file

# Install silently with the defaults, check every file and registry value,
# start the saver the way Windows does from what the settings name, then
# uninstall silently: the prefix is as it was before, file for file and
# registry value for registry value.
case_setup_round_trip() {
  installer_prefix
  choose_saver unset
  local before after values name got
  before=$(prefix_state)

  run_setup /S
  ((SETUP_STATUS == 0)) || fail "setup /S exited with $SETUP_STATUS"
  cmp -s "$SYS32/Parqueta.scr" "$E2E_SCR" || fail "System32 has no copy of the built Parqueta.scr"
  [[ ! -e $WINEPREFIX/drive_c/windows/syswow64/Parqueta.scr ]] || fail "Parqueta.scr went into SysWOW64"
  [[ -x $PROGRAM_DIR/uninstall.exe ]] || fail "no uninstall.exe in $PROGRAM_DIR"
  grep -q $'^Parqueta Screensaver '"$(project_version)"$'\r$' "$PROGRAM_DIR/README.txt" ||
    fail "no README.txt with the version and CR LF line ends in $PROGRAM_DIR"

  values=$(reg_values "$INSTALLER_UNINSTALL_KEY") || fail "no $INSTALLER_UNINSTALL_KEY"
  note "$values"
  local -A wanted=(
    [DisplayName]="Parqueta Screensaver"
    [DisplayVersion]="$(project_version)"
    [Publisher]="Parqueta Studio"
    [DisplayIcon]="$INSTALLER_SCR,0"
    [UninstallString]='"C:\Program Files\Parqueta\uninstall.exe"'
    [QuietUninstallString]='"C:\Program Files\Parqueta\uninstall.exe" /S _?=C:\Program Files\Parqueta'
    [NoModify]=0x1
    [NoRepair]=0x1
  )
  for name in "${!wanted[@]}"; do
    got=$(value_of "$name" "$values") || fail "the entry has no $name"
    [[ $got == "${wanted[$name]}" ]] || fail "$name is [$got], not [${wanted[$name]}]"
  done
  # In KiB: the .scr, the README and the uninstaller.
  local size want_kib
  size=$(($(value_of EstimatedSize "$values")))
  want_kib=$((($(stat -c %s "$SYS32/Parqueta.scr") + $(stat -c %s "$PROGRAM_DIR/uninstall.exe")) / 1024))
  ((size >= want_kib && size <= want_kib + 8)) || fail "EstimatedSize is $size KiB, the files take $want_kib KiB"
  wine_timed 30 reg query 'HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall\Parqueta' > /dev/null 2>&1 &&
    fail "the entry went into the 32-bit registry view"
  [[ $(chosen_saver) == "$INSTALLER_SCR" ]] || fail "SCRNSAVE.EXE is $(chosen_saver)"
  [[ $(saver_active) == 1 ]] || fail "ScreenSaveActive is $(saver_active)"

  # As Windows starts the chosen saver: its path from the settings, with /s.
  (exec timeout -k 5 "$E2E_LIMIT" env WINELOADER="$WINE_LOADER64" "$WINE_LOADER64" "$(chosen_saver)" /s) \
    >> "$T/wine-output.log" 2>&1 < /dev/null &
  PQ=$!
  e2e_track "$PQ"
  wait_until "$E2E_WAIT" has_mapped_savers 1 || fail "the installed saver showed no window: $(saver_windows)"
  note "the installed saver runs: $(saver_windows)"
  click
  expect_ended 0 "a click"

  # As Add/Remove Programs runs it: the quiet command, done when it returns.
  run_quiet_uninstall
  ((UNINSTALL_STATUS == 0)) || fail "the quiet uninstall exited with $UNINSTALL_STATUS"
  [[ ! -e $SYS32/Parqueta.scr ]] || fail "Parqueta.scr is still in System32 when the quiet uninstall has returned"
  wine_timed 30 reg query "$INSTALLER_UNINSTALL_KEY" > /dev/null 2>&1 &&
    fail "the entry is still there when the quiet uninstall has returned"
  # Run in place, it leaves itself and its folder to Windows' next start,
  # which wineboot -r performs.
  wine_server_wait 60
  expect_only_own_copy_pending 'Program Files\\\\Parqueta'
  wine_timed 60 wineboot -r >> "$T/wine-output.log" 2>&1
  after=$(prefix_state)
  expect_only_own_copy_pending
  [[ $after == "$before" ]] || fail "the uninstaller left the prefix changed:
$(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after"))"
  note "after uninstalling, the prefix is as before the installation"
}
e2e_case --on wine installer_round_trip case_setup_round_trip

# case_setup_choice START SETUP_ARGS AFTER_SETUP AFTER_UNINSTALL: what the
# setup program and the uninstaller leave in SCRNSAVE.EXE (a path or unset)
# and ScreenSaveActive, starting from START with ScreenSaveActive "0" (set to
# "1" with the choice, put back by the uninstaller). "-" stands for no
# arguments.
case_setup_choice() {
  local start=$1 args=$2 after_setup=$3 after_uninstall=$4
  local active_after_setup=1
  [[ $args == - ]] && args=""
  [[ $args == *NOSELECT* ]] && active_after_setup=0
  installer_prefix
  choose_saver "$start"
  set_saver_active 0

  # shellcheck disable=SC2086  # the table's arguments split on spaces
  run_setup /S $args '/D=C:\Parqueta'
  ((SETUP_STATUS == 0)) || fail "setup exited with $SETUP_STATUS"
  [[ -f $SYS32/Parqueta.scr ]] || fail "no Parqueta.scr in System32"
  [[ $(chosen_saver) == "$after_setup" ]] || fail "after setup SCRNSAVE.EXE is $(chosen_saver), not $after_setup"
  [[ $(saver_active) == "$active_after_setup" ]] || fail "after setup ScreenSaveActive is $(saver_active)"

  run_uninstaller_in_place 'C:\Parqueta'
  ((UNINSTALL_STATUS == 0)) || fail "the uninstaller exited with $UNINSTALL_STATUS"
  [[ ! -e $SYS32/Parqueta.scr ]] || fail "Parqueta.scr is still in System32"
  wine_timed 30 reg query "$INSTALLER_UNINSTALL_KEY" > /dev/null 2>&1 && fail "the Add/Remove Programs entry is still there"
  [[ $(chosen_saver) == "$after_uninstall" ]] || fail "after uninstalling SCRNSAVE.EXE is $(chosen_saver), not $after_uninstall"
  # Put back when the setup set it, untouched otherwise.
  [[ $(saver_active) == 0 ]] || fail "after uninstalling ScreenSaveActive is $(saver_active), not 0 as before"
  note "SCRNSAVE.EXE: $start -> setup /S $args -> $after_setup -> uninstall -> $after_uninstall"
}
# NAME          SCRNSAVE.EXE BEFORE                 ARGS       AFTER SETUP                         AFTER UNINSTALL
while read -r name start args after_setup after_uninstall; do
  e2e_case --on wine "installer_choice_$name" case_setup_choice "$start" "$args" "$after_setup" "$after_uninstall"
done <<'EOF'
unset           unset                               -          C:\windows\system32\Parqueta.scr    unset
unset_noselect  unset                               /NOSELECT  unset                               unset
ours            C:\windows\system32\Parqueta.scr    -          C:\windows\system32\Parqueta.scr    unset
ours_noselect   C:\WINDOWS\System32\PARQUETA.SCR    /NOSELECT  C:\WINDOWS\System32\PARQUETA.SCR    unset
ours_variable   %SystemRoot%\System32\Parqueta.scr  /NOSELECT  %SystemRoot%\System32\Parqueta.scr  unset
other           C:\windows\system32\Other.scr       -          C:\windows\system32\Parqueta.scr    unset
other_noselect  C:\windows\system32\Other.scr       /NOSELECT  C:\windows\system32\Other.scr       C:\windows\system32\Other.scr
other_parqueta  C:\Savers\Parqueta.scr              /NOSELECT  C:\Savers\Parqueta.scr              C:\Savers\Parqueta.scr
EOF

# What ScreenSaveActive was before the setup chose Parqueta is each user's
# own: an account that chose the saver by hand, and whose settings hold no
# record, keeps its ScreenSaveActive when it uninstalls, whatever the account
# that installed had. Wine has one user: deleting the record makes it the
# other account.
case_setup_record_per_user() {
  installer_prefix
  choose_saver unset
  set_saver_active 0
  run_setup /S '/D=C:\Parqueta'
  ((SETUP_STATUS == 0)) || fail "setup exited with $SETUP_STATUS"
  [[ $(active_before user) == 0 ]] || fail "the user's record is $(active_before user), not 0"
  [[ $(active_before machine) == unset ]] || fail "the entry keeps a record of one user's setting"

  wine_timed 30 reg delete "$INSTALLER_USER_KEY" /f > /dev/null 2>&1 || fail "could not delete $INSTALLER_USER_KEY"
  set_saver_active 1
  run_uninstaller_in_place 'C:\Parqueta'
  ((UNINSTALL_STATUS == 0)) || fail "the uninstaller exited with $UNINSTALL_STATUS"
  [[ $(chosen_saver) == unset ]] || fail "after uninstalling SCRNSAVE.EXE is $(chosen_saver)"
  [[ $(saver_active) == 1 ]] || fail "the uninstall put back another account's ScreenSaveActive ($(saver_active), not 1)"
}
e2e_case --on wine installer_record_per_user case_setup_record_per_user

# An earlier version kept one record in the entry. Installing again over it,
# the user it chose Parqueta for takes it as their own, and their uninstall
# puts it back.
case_setup_older_record() {
  installer_prefix
  choose_saver "$INSTALLER_SCR"
  set_saver_active 1
  wine_timed 30 reg add "$INSTALLER_UNINSTALL_KEY" /v ScreenSaveActiveBefore /t REG_SZ /d 0 /f > /dev/null 2>&1 ||
    fail "could not write the earlier version's record"
  run_setup /S '/D=C:\Parqueta'
  ((SETUP_STATUS == 0)) || fail "setup exited with $SETUP_STATUS"
  [[ $(active_before user) == 0 ]] || fail "the user's record is $(active_before user), not the earlier 0"
  [[ $(active_before machine) == unset ]] || fail "the earlier record is still in the entry"
  run_uninstaller_in_place 'C:\Parqueta'
  ((UNINSTALL_STATUS == 0)) || fail "the uninstaller exited with $UNINSTALL_STATUS"
  [[ $(saver_active) == 0 ]] || fail "after uninstalling ScreenSaveActive is $(saver_active), not 0 as before"
  wine_timed 30 reg query "$INSTALLER_USER_KEY" > /dev/null 2>&1 && fail "$INSTALLER_USER_KEY is left behind"
  return 0
}
e2e_case --on wine installer_older_record case_setup_older_record

# case_setup_fails_cleanly BLOCKED: setup fails when a file cannot be
# written (a folder of its name, BLOCKED under drive C:, is in the way):
# status 2, and whatever it had written already is taken back.
case_setup_fails_cleanly() {
  installer_prefix
  choose_saver 'C:\windows\system32\Other.scr'
  mkdir -p "$WINEPREFIX/drive_c/$1"
  run_setup /S
  ((SETUP_STATUS == 2)) || fail "setup exited with $SETUP_STATUS, not 2"
  [[ ! -f $SYS32/Parqueta.scr ]] || fail "Parqueta.scr was left in System32"
  [[ ! -e $PROGRAM_DIR/uninstall.exe ]] || fail "uninstall.exe was left in $PROGRAM_DIR"
  wine_timed 30 reg query "$INSTALLER_UNINSTALL_KEY" > /dev/null 2>&1 && fail "an Add/Remove Programs entry was written"
  [[ $(chosen_saver) == 'C:\windows\system32\Other.scr' ]] || fail "SCRNSAVE.EXE changed to $(chosen_saver)"
}
e2e_case --on wine installer_fails_cleanly_on_the_scr case_setup_fails_cleanly windows/system32/Parqueta.scr
e2e_case --on wine installer_fails_cleanly_on_the_readme case_setup_fails_cleanly "Program Files/Parqueta/README.txt"

# The uninstaller fails when Parqueta.scr cannot be removed (a folder of that
# name stands in its place): status 2, and the rest stays for another try.
case_uninstall_fails_cleanly() {
  installer_prefix
  run_setup /S '/D=C:\Parqueta'
  ((SETUP_STATUS == 0)) || fail "setup exited with $SETUP_STATUS"
  rm "$SYS32/Parqueta.scr"
  mkdir "$SYS32/Parqueta.scr"
  run_quiet_uninstall
  ((UNINSTALL_STATUS == 2)) || fail "the quiet uninstall exited with $UNINSTALL_STATUS, not 2"
  [[ -f $WINEPREFIX/drive_c/Parqueta/README.txt ]] || fail "README.txt was removed"
  wine_timed 30 reg query "$INSTALLER_UNINSTALL_KEY" > /dev/null 2>&1 || fail "the Add/Remove Programs entry was removed"
  [[ $(chosen_saver) == "$INSTALLER_SCR" ]] || fail "SCRNSAVE.EXE changed to $(chosen_saver)"
}
e2e_case --on wine installer_uninstall_fails_cleanly case_uninstall_fails_cleanly

# case_setup_upgrade FIRST SECOND LIVE GONE: an installation into FIRST (a /D
# folder, or - for the default) installed over by the setup with SECOND (the
# same): the files and the entry are in LIVE, and nothing is left in GONE (the
# folder the upgrade moved from, or -), where an uninstaller would otherwise
# still be there to remove the live installation's .scr.
case_setup_upgrade() {
  local first=$1 second=$2 live=$3 gone=$4 values args=()
  installer_prefix
  [[ $first == - ]] || args=("/D=$first")
  run_setup /S "${args[@]}"
  ((SETUP_STATUS == 0)) || fail "the first setup exited with $SETUP_STATUS"
  args=()
  [[ $second == - ]] || args=("/D=$second")
  run_setup /S "${args[@]}"
  ((SETUP_STATUS == 0)) || fail "the second setup exited with $SETUP_STATUS"

  local live_unix=$WINEPREFIX/drive_c/${live#C:\\}
  live_unix=${live_unix//\\//}
  [[ -f $live_unix/README.txt && -f $live_unix/uninstall.exe ]] || fail "no README.txt and uninstall.exe in $live"
  values=$(reg_values "$INSTALLER_UNINSTALL_KEY") || fail "no $INSTALLER_UNINSTALL_KEY"
  [[ $(value_of InstallLocation "$values") == "$live" ]] || fail "InstallLocation is $(value_of InstallLocation "$values"), not $live"
  [[ $(value_of UninstallString "$values") == "\"$live\\uninstall.exe\"" ]] ||
    fail "UninstallString is $(value_of UninstallString "$values")"
  if [[ $gone != - ]]; then
    local gone_unix=$WINEPREFIX/drive_c/${gone#C:\\}
    gone_unix=${gone_unix//\\//}
    [[ ! -e $gone_unix ]] || fail "$gone is left behind with: $(find "$gone_unix" -mindepth 1 -printf '%P ')"
  fi
  note "setup /S ${first/#-/(default)}, then setup /S ${second/#-/(default)}: installed in $live"
}
# NAME           FIRST /D     SECOND /D    LIVE                         GONE
# ("?" stands for a space)
while read -r name first second live gone; do
  live=${live//\?/ } gone=${gone//\?/ }
  e2e_case --on wine "installer_upgrade_$name" case_setup_upgrade "$first" "$second" "$live" "$gone"
done <<'EOF2'
keeps_custom   C:\Custom    -            C:\Custom                    C:\Program?Files\Parqueta
default        -            -            C:\Program?Files\Parqueta    -
moves          C:\Custom    C:\Other     C:\Other                     C:\Custom
EOF2

# case_setup_finish_page ACCOUNT: the setup program shown, as a user goes
# through it: Install, then the finish page. That page starts nothing: a
# program it started would run with the administrator's rights the setup was
# given (an editor with those rights opens and saves any file), so it names
# where the README is instead. Run by another ACCOUNT than the desktop's user
# ("other", see case_setup_other_account), it tells the user to choose the
# saver; run by the same ("same"), it does not.
setup_children() { probe windows "$(basename "$SETUP")" --children; }
setup_shows() { [[ $(setup_children) == *"text=\"$1"* ]]; }
case_setup_finish_page() {
  installer_prefix
  if [[ $1 == other ]]; then
    cp "$E2E_BUILD_ROOT/win64/tests/e2e/tools/wtsapi32.dll" "$SYS32/wtsapi32.dll" ||
      fail "no stand-in wtsapi32.dll (build othersession)"
    export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;wtsapi32=n,b"
  fi
  (exec timeout -k 5 "$E2E_LIMIT" env WINELOADER="$WINE_LOADER64" "$WINE_LOADER64" "$SETUP") \
    >> "$T/wine-output.log" 2>&1 < /dev/null &
  e2e_track $!
  wait_until "$E2E_WAIT" setup_shows "&Install" || fail "no Install button: $(setup_children)"
  probe click "$(field "$(grep 'text="&Install"' <<< "$(setup_children)")" hwnd)" || fail "could not press Install"
  wait_until 60 setup_shows "&Finish" || fail "no finish page: $(setup_children)"
  local children
  children=$(setup_children)
  note "$(grep -v 'visible=0' <<< "$children")"
  # Visible check boxes (BS_CHECKBOX 2, BS_AUTOCHECKBOX 3) on the finish page.
  local line style
  while IFS= read -r line; do
    [[ $line == *'class="Button"'* && $line == *'visible=1'* ]] || continue
    style=$(field "$line" style)
    (((style & 0xf) == 2 || (style & 0xf) == 3)) && fail "the finish page offers to start something: $line"
  done <<< "$children"
  # winprobe writes a backslash in a text as two.
  [[ $children == *'C:\\Program Files\\Parqueta\\README.txt'* ]] || fail "the finish page does not say where the README is"
  local asks=no
  [[ $children == *'open the Screen Saver Settings and choose Parqueta'* ]] && asks=yes
  [[ $asks == "$([[ $1 == other ]] && echo yes || echo no)" ]] ||
    fail "run by the $1 account, the finish page asks the user to choose the saver: $asks"
  probe click "$(field "$(grep 'text="&Finish"' <<< "$children")" hwnd)" || fail "could not press Finish"
  wine_server_wait 30
}
e2e_case --on wine installer_finish_page case_setup_finish_page same
e2e_case --on wine installer_finish_page_other_account case_setup_finish_page other

# case_setup_folder_rights ARGS CALLS: an install folder the setup creates
# outside Program Files (under C:\ it would inherit "Authenticated Users:
# Modify", and any user could replace the uninstaller an administrator runs
# later) is given Program Files' rights with icacls; CALLS is the icacls
# command line wanted, or "none". Wine's icacls changes nothing, so it is
# replaced by linklog, which logs how it was started (icacls.log beside it).
case_setup_folder_rights() {
  local setup_args=$1 want=$2 log
  installer_prefix
  cp "$LINKLOG_IN_PREFIX" "$SYS32/icacls.exe"
  # Wine prefers its own icacls to the file in System32 unless told not to.
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;icacls.exe=n"
  mkdir -p "$WINEPREFIX/drive_c/Existing"
  # shellcheck disable=SC2086  # the table's arguments split on spaces
  run_setup /S ${setup_args/#-/}
  ((SETUP_STATUS == 0)) || fail "setup exited with $SETUP_STATUS"
  log=$(tr -d '\r' < "$SYS32/icacls.log" 2> /dev/null)
  note "icacls: ${log:-not run}"
  if [[ $want == none ]]; then
    [[ -z $log ]] || fail "icacls was run: $log"
  else
    [[ $(count_lines "$log") == 1 && $log == *"cmdline=\"$want\""* ]] || fail "icacls was run as [$log], not [$want]"
  fi
}
# NAME             ARGS                         ICACLS COMMAND LINE
while read -r name args want; do
  e2e_case --on wine "installer_folder_rights_$name" case_setup_folder_rights "$args" "$want"
done <<'EOF2'
under_c          /D=C:\Parqueta               \"C:\\windows\\system32\\icacls.exe\" \"C:\\Parqueta\" /inheritance:r /grant:r *S-1-5-32-544:(OI)(CI)F *S-1-5-18:(OI)(CI)F *S-1-5-32-545:(OI)(CI)RX
program_files    -                            none
existing         /D=C:\Existing               none
EOF2

# Run by an account other than the desktop's user (an administrator's password
# typed in at the elevation prompt), the setup cannot choose the saver for the
# user at the desktop: it writes nothing into the account's own settings,
# installs, and exits with 3. Wine has one user: othersession, a stand-in
# wtsapi32.dll, gives the session to another. It replaces System32's, where
# the setup program loads it from (NSIS searches no other folder).
case_setup_other_account() {
  installer_prefix
  choose_saver unset
  cp "$E2E_BUILD_ROOT/win64/tests/e2e/tools/wtsapi32.dll" "$SYS32/wtsapi32.dll" ||
    fail "no stand-in wtsapi32.dll (build othersession)"
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;wtsapi32=n,b"
  run_setup /S
  ((SETUP_STATUS == 3)) || fail "setup exited with $SETUP_STATUS, not 3"
  [[ -f $SYS32/Parqueta.scr && -f $PROGRAM_DIR/uninstall.exe ]] || fail "Parqueta was not installed"
  [[ $(chosen_saver) == unset ]] || fail "SCRNSAVE.EXE was set to $(chosen_saver) for the account running the setup"
  [[ $(active_before user) == unset && $(active_before machine) == unset ]] ||
    fail "a record of the ScreenSaveActive of the account running the setup was kept"
  return 0
}
e2e_case --on wine installer_other_account case_setup_other_account
