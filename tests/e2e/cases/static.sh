# shellcheck shell=bash
# Static checks of the built .scr files (64-bit, 32-bit and without version
# resource): what they import, and their version resource as Windows reads
# it. The files are named by the driver's variables (E2E_SCR, E2E_SCR32,
# E2E_SCR_NOVERSION), given to the cases by name. The 32-bit .scr is only
# checked statically: the CI machines do not run 32-bit programs.

# Windows' own DLLs; the C++ runtime is linked in, so libstdc++-6,
# libgcc_s_* and libwinpthread-1 must never appear.
E2E_SYSTEM_DLLS='^(kernel32|user32|gdi32|shell32|version|advapi32|comctl32|ole32|msvcrt|api-ms-win-crt-[a-z0-9-]+)\.dll$'

# case_imports_system_dlls_only FILE_VARIABLE OBJDUMP
case_imports_system_dlls_only() {
  local file=${!1} objdump=$2 dlls dll
  [[ -f $file ]] || fail "$file is missing"
  dlls=$("$objdump" -p "$file" | awk '/DLL Name:/ { print tolower($3) }')
  [[ -n $dlls ]] || fail "objdump found no imports in $file"
  note "imports: $(tr '\n' ' ' <<< "$dlls")"
  for dll in $dlls; do
    [[ $dll =~ $E2E_SYSTEM_DLLS ]] || fail "$file imports $dll"
  done
  grep -q '^kernel32\.dll$' <<< "$dlls" || fail "$file does not import kernel32.dll"
}

# The project's version, a.b.c.d: project(VERSION) in CMakeLists.txt, from
# which the build writes every version the Windows files carry.
project_version() {
  sed -n 's/^project(Parqueta VERSION \([0-9.]*\).*/\1/p' "$E2E_DIR/../../CMakeLists.txt"
}

# case_version_resource FILE_VARIABLE: the project's version (1.1.1.1) as
# file and product version, in the version resource and in the manifest's
# identity; described as "screensaver".
case_version_resource() {
  local file=${!1} out version identity
  version=$(project_version)
  [[ $version == 1.1.1.1 ]] || fail "the project's version is [$version], not the documented 1.1.1.1"
  [[ -f $file ]] || fail "$file is missing"
  out=$(probe version "$(z_path "$file")") || fail "winprobe finds no version resource in $file"
  note "$out"
  [[ $(field "$out" file) == "$version" ]] || fail "file version is $(field "$out" file), not $version"
  [[ $(field "$out" product) == "$version" ]] || fail "product version is $(field "$out" product), not $version"
  identity=$(grep -ao '<assemblyIdentity type="win32" name="Parqueta.Screensaver" [^>]*>' "$file")
  [[ $identity == *" version=\"$version\""* ]] || fail "the manifest's identity is [$identity], not version $version"
  [[ $(text_of "${out/description=/text=}") == screensaver ]] || fail "file description is not 'screensaver': $out"
}

# case_no_version_resource FILE_VARIABLE
case_no_version_resource() {
  local file=${!1} out rc=0
  [[ -f $file ]] || fail "$file is missing"
  out=$(probe version "$(z_path "$file")" 2>&1) || rc=$?
  note "$out"
  (( rc == 1 )) || fail "winprobe version gave status $rc for a file without version information"
  [[ $out == *"no version resource"* ]] || fail "unexpected answer: $out"
}

# The Windows resources and the setup script take their version from the
# build, never from a number of their own that could drift from it.
case_version_written_once() {
  local root=$E2E_DIR/../.. found
  found=$(grep -HnE '[0-9]+[.,][0-9]+[.,][0-9]+[.,][0-9]+' "$root"/resources/Parqueta.{rc,manifest}* "$root"/resources/windows/* |
    grep -v 'Microsoft.Windows.Common-Controls')
  [[ -z $found ]] || fail "a version written into the sources instead of taken from project(VERSION):
$found"
}
e2e_case --on wine version_written_once case_version_written_once
e2e_case --on wine imports_of_the_64_bit_scr case_imports_system_dlls_only E2E_SCR x86_64-w64-mingw32-objdump
e2e_case --on wine imports_of_the_32_bit_scr case_imports_system_dlls_only E2E_SCR32 i686-w64-mingw32-objdump
e2e_case --on wine version_resource_of_the_64_bit_scr case_version_resource E2E_SCR
e2e_case --on wine version_resource_of_the_32_bit_scr case_version_resource E2E_SCR32
e2e_case --on wine no_version_resource_when_built_without case_no_version_resource E2E_SCR_NOVERSION
