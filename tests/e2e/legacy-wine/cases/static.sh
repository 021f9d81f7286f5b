# shellcheck shell=bash
# Static checks of the built .scr files: what they import, and their version
# resource as Windows reads it.

# Windows' own DLLs; the C++ runtime is linked in, so libstdc++-6,
# libgcc_s_* and libwinpthread-1 must never appear.
E2E_SYSTEM_DLLS='^(kernel32|user32|gdi32|shell32|version|advapi32|comctl32|ole32|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll$'

# test_imports_system_dlls_only FILE OBJDUMP
test_imports_system_dlls_only() {
  local file=$1 objdump=$2 dlls dll
  [[ -f $file ]] || fail "$file is missing"
  dlls=$("$objdump" -p "$file" | awk '/DLL Name:/ { print tolower($3) }')
  [[ -n $dlls ]] || fail "objdump found no imports in $file"
  e2e_log "imports: $(tr '\n' ' ' <<< "$dlls")"
  for dll in $dlls; do
    [[ $dll =~ $E2E_SYSTEM_DLLS ]] || fail "$file imports $dll"
  done
  grep -q '^kernel32\.dll$' <<< "$dlls" || fail "$file does not import kernel32.dll"
}

# The Windows name of a Linux path (drive Z: is the Linux root in a prefix).
z_path() { printf 'Z:%s\n' "${1//\//\\}"; }

# test_version_resource FILE: version 1.1.1.1, described as "screensaver".
test_version_resource() {
  local file=$1 out
  [[ -f $file ]] || fail "$file is missing"
  out=$(probe version "$(z_path "$file")") || fail "winprobe finds no version resource in $file"
  e2e_log "$out"
  [[ $(field "$out" file) == 1.1.1.1 ]] || fail "file version is $(field "$out" file), not 1.1.1.1"
  [[ $(text_of "${out/description=/text=}") == screensaver ]] || fail "file description is not 'screensaver': $out"
}

# test_no_version_resource FILE
test_no_version_resource() {
  local file=$1 out rc=0
  [[ -f $file ]] || fail "$file is missing"
  out=$(probe version "$(z_path "$file")" 2>&1) || rc=$?
  e2e_log "$out"
  (( rc == 1 )) || fail "winprobe version gave status $rc for a file without version information"
  [[ $out == *"no version resource"* ]] || fail "unexpected answer: $out"
}
