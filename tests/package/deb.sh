#!/usr/bin/env bash
# Packs the Linux saver's .deb from a built release tree, as a packager would
# (cpack -G DEB), and checks it the way Debian does:
#
#   tests/package/deb.sh [BUILD_FOLDER]     (default: build/release)
#
# - lintian finds no error and no warning (the info and pedantic tags it
#   finds are printed, not failed);
# - unpacked into a scratch root (dpkg -x): XScreenSaver's libexec entry is a
#   relative link to /usr/bin/parqueta and runs; the manual page renders with
#   man -l; XScreenSaver's description is well-formed XML naming that entry;
#   Depends names the package of every library the binary links; the
#   changelog's latest entry is this package and version.
# The .deb stays in BUILD_FOLDER. Exit status: 0 passed, 1 failed, 2 set-up error.
set -uo pipefail

REPO=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$REPO/build/release}
[[ -f $BUILD/CPackConfig.cmake ]] || { echo "no configured release tree at $BUILD" >&2; exit 2; }
for tool in cpack lintian man xmllint readelf dpkg-deb; do
  command -v "$tool" > /dev/null || { echo "no $tool (scripts/lib/deps.sh package)" >&2; exit 2; }
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

packed=$(cd "$BUILD" && cpack -G DEB 2>&1) || { echo "$packed" >&2; echo "cpack failed in $BUILD" >&2; exit 2; }
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' <<< "$packed")
[[ -f $deb ]] || { echo "$packed" >&2; echo "cpack named no .deb" >&2; exit 2; }
echo "package: $deb"

# Its warning that it runs as root is not a finding; its other errors show.
if tags=$(lintian --display-info --pedantic --fail-on error,warning "$deb" 2> >(grep -v "running with root privileges" >&2)); then
  pass "lintian: no error or warning${tags:+; remaining:}"
  [[ -z $tags ]] || echo "$tags"
else
  fail "lintian:"$'\n'"$tags"
fi

root=$(mktemp -d) || exit 2
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root" || { echo "dpkg -x failed for $deb" >&2; exit 2; }

libexecEntry=usr/libexec/xscreensaver/parqueta
link=$(readlink "$root/$libexecEntry")
if [[ $link != ../../bin/parqueta ]]; then
  fail "$libexecEntry is not the link ../../bin/parqueta (${link:-a plain file or missing})"
elif ! help=$("$root/$libexecEntry" --help 2>&1) || [[ $help != *-root* ]]; then
  fail "$libexecEntry --help did not run through the link: $help"
else
  pass "$libexecEntry links to the one binary, which runs"
fi

page=$root/usr/share/man/man6/parqueta.6.gz
if [[ ! -f $page ]]; then
  fail "no compressed manual page at ${page#"$root"/}"
elif ! rendered=$(MANWIDTH=80 man --warnings -l -P cat "$page" 2> "$root/man-warnings") ||
  [[ -s $root/man-warnings ]] || ! grep -Eq '^ +parqueta +- +layered' <<< "$rendered"; then
  fail "man -l ${page#"$root"/} did not render its NAME line cleanly:"$'\n'"$(cat "$root/man-warnings")"
else
  pass "man -l renders the manual page without warnings"
fi

config=$root/usr/share/xscreensaver/config/parqueta.xml
if ! xmllint --noout "$config"; then
  fail "${config#"$root"/} is missing or not well-formed XML"
elif [[ $(xmllint --xpath 'string(/screensaver/@name)' "$config") != parqueta ]] ||
  [[ $(xmllint --xpath 'string(/screensaver/command/@arg)' "$config") != -root ]]; then
  fail "${config#"$root"/} does not describe the hack parqueta started with -root"
else
  pass "XScreenSaver's description names parqueta -root"
fi

# The idle watcher's two ways to start at login: both installed, neither
# turned on, and each one's command line one the program takes (with no
# display it ends with status 3, not 2, and leaves nothing running).
autostart=$root/usr/share/parqueta/parqueta-idle.desktop
unit=$root/usr/lib/systemd/user/parqueta-idle.service
if [[ ! -f $autostart || ! -f $unit ]]; then
  fail "the autostart entry or the systemd user unit is missing"
elif [[ -e $root/etc/xdg/autostart/parqueta-idle.desktop || -e $root/usr/lib/systemd/user/graphical-session.target.wants ]]; then
  fail "the idle watcher is turned on by installing the package"
else
  bad=""
  for command in "$(sed -n 's/^Exec=//p' "$autostart")" "$(sed -n 's/^ExecStart=//p' "$unit")"; do
    read -r -a words <<< "$command"
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$root" timeout 10 "$root/usr/bin/parqueta" "${words[@]:1}" \
      > /dev/null 2>&1 || status=$?
    [[ ${words[0]##*/} == parqueta && $status == 3 ]] || bad+=" '$command' (status $status)"
  done
  if [[ -n $bad ]]; then
    fail "the idle watcher's command lines do not run as meant:$bad"
  else
    pass "the autostart entry and the systemd user unit are installed, off, and run parqueta --idle"
  fi
fi

# Each library the binary links must come from a package Depends names, so
# that installing the .deb brings it (dpkg-shlibdeps' job).
depends=$(dpkg-deb -f "$deb" Depends)
dependedOn=$(sed 's/ *([^)]*)//g; s/ *[,|] */\n/g' <<< "$depends")
mapfile -t sonames < <(readelf -d "$root/usr/bin/parqueta" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
owners=$(dpkg -S "${sonames[@]/#/*/}" 2> /dev/null | grep "^[^:]*:$(dpkg --print-architecture): ")
missing=()
for soname in "${sonames[@]}"; do
  owner=$(grep -F "/$soname" <<< "$owners" | cut -d: -f1 | head -n 1)
  grep -Fxq "${owner:-?}" <<< "$dependedOn" || missing+=("$soname (${owner:-no installed package has it})")
done
if ((${#sonames[@]} == 0 || ${#missing[@]})); then
  fail "Depends ($depends) lacks: ${missing[*]:-every library (no NEEDED entry read)}"
else
  pass "Depends names the package of each of the ${#sonames[@]} libraries parqueta links"
fi

version=$(dpkg-deb -f "$deb" Version)
latest=$(zcat "$root/usr/share/doc/parqueta/changelog.gz" 2> /dev/null | head -n 1)
if [[ $latest != "parqueta ($version) "* ]]; then
  fail "the changelog's latest entry is '$latest', not parqueta $version"
else
  pass "the changelog's latest entry is parqueta $version"
fi

((failures == 0)) || { echo "$failures failed"; exit 1; }
echo "all passed"
