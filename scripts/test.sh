#!/usr/bin/env bash
# Builds Parqueta and runs every test: the unit tests (plain, under ASan/UBSan,
# with clang and libc++, and under Wine), a bounded fuzzing run of the BMP
# reader, static checks of the Windows builds, lintian and an unpacked install
# of the .deb, and the end-to-end cases of the Linux saver and of the Windows
# .scr under Wine on one real X server, and of the Linux saver on headless
# Wayland compositors (sway, GNOME's Mutter, a smoke test on KDE's KWin), and
# 2-minute soaks of the saver on X11, Wine, sway and in Chromium. The
# build trees are the presets of CMakePresets.json, in build/<preset>.
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
source "$REPO/scripts/lib/deps.sh"
source "$REPO/scripts/lib/build.sh"

# stage NAME: starts a stage; the time each one took is listed at the end.
STAGES=()
stage_name=""
stage_started=$SECONDS
all_started=$SECONDS
stage_end() {
  [[ -n $stage_name ]] && STAGES+=("$(printf '%5d s  %s' $((SECONDS - stage_started)) "$stage_name")")
  stage_name=""
}
stage() {
  stage_end
  stage_name=$1
  stage_started=$SECONDS
  echo "== $1"
}
report() {
  local status=$?
  stage_end
  echo "== Time per stage"
  printf '%s\n' "${STAGES[@]}"
  printf '%5d s  in all\n' $((SECONDS - all_started))
  exit "$status"
}
trap report EXIT

stage "Packages"
deps_install core video fuzz libcxx e2e windows wine

stage "Release build and unit tests"
build_preset release
ctest --preset release -j "$(nproc)"

stage "Debian package: lintian, then unpacked into a scratch root"
# cpack -G DEB over the release build above; the .deb stays in build/release.
deps_install package
"$REPO/tests/package/deb.sh" "$REPO/build/release"

stage "Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
build_preset sanitize
ctest --preset sanitize -j "$(nproc)"

stage "Fuzzing the BMP reader"
build_preset fuzz
ctest --preset fuzz

stage "Windows cross-builds (x86_64 with unit tests and probes, i686, x86_64 without version resource)"
build_preset win64
build_preset win32
build_preset win64-noversion

stage "Windows unit tests under Wine"
# With no locale set, as on a plain Debian root: Wine's file names still
# take every character (its scripts set a UTF-8 locale themselves).
env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE "$REPO/tests/e2e/run-windows-unit-tests.sh" "$REPO/build/win64"

stage "End-to-end: the Linux saver, then Parqueta.scr under Wine, on one X server"
# Its last line is "N passed, M failed".
timeout -k 30 2400 "$REPO/tests/e2e/run.sh" --driver x11,wine --build-root "$REPO/build"

stage "Soak, 2 minutes: the Linux saver on X11 and Parqueta.scr under Wine"
# Memory, descriptors, handles, GDI objects and CPU may not grow after the
# first 30 s (bench/soak.sh states the bounds); first its check on small tables.
"$REPO/tests/bench/soak-check.sh"
timeout -k 30 420 "$REPO/bench/soak.sh" x11,wine 2

stage "End-to-end: the saver on Wayland (headless sway)"
deps_install wayland
# The release tree's program and tools; the run's X server stays up beside
# sway for the cases that start the X11 saver too.
timeout -k 30 900 "$REPO/tests/e2e/run.sh" --driver wayland --build-root "$REPO/build"

stage "Soak, 2 minutes: the saver on headless sway"
timeout -k 30 420 "$REPO/bench/soak.sh" wayland 2

stage "End-to-end: the saver on GNOME (headless Mutter: no layer-shell, no screen copy)"
deps_install gnome
timeout -k 30 900 "$REPO/tests/e2e/run.sh" --driver gnome --build-root "$REPO/build"

stage "Smoke test: the saver on KDE Plasma (headless KWin at scale 1.5)"
deps_install kde
timeout -k 30 300 "$REPO/tests/e2e/kde.sh" --build-root "$REPO/build"

stage "Browser: the engine in WebAssembly"
# The module against parqueta-render from the release build above; the page's
# URL parameters and file names; its server.
deps_install web
build_preset wasm
node --test "$REPO/tests/web/module.test.mjs" "$REPO/tests/web/page-parameters.test.mjs" \
  "$REPO/tests/web/image-size.test.mjs" \
  "$REPO/tests/web/serve.test.mjs"

stage "Browser: the page in headless Chromium"
# Debian's Chromium driven by puppeteer-core (from the lock file; it fetches no
# browser); the page's stills are compared with build/release's parqueta-render.
deps_install web
"$REPO/scripts/web.sh" --build
(cd "$REPO/tests/web" && npm ci --ignore-scripts --no-audit --no-fund &&
  timeout -k 10 600 node --test lockfile.test.mjs page.test.mjs)

stage "Soak, 2 minutes: the page in headless Chromium"
timeout -k 30 420 "$REPO/bench/soak.sh" web 2

# Last, so that a failure here still lets every other stage run first.
stage "Unit tests built with clang and libc++"
build_preset libcxx
ctest --preset libcxx -j "$(nproc)"

stage "End-to-end: the Linux saver built with clang and libc++, each way of ending it"
# Ending the saver tears its windows down: the same order of destruction
# must hold with another C++ library.
timeout -k 30 900 "$REPO/tests/e2e/run.sh" --driver x11 --x11-tree libcxx --build-root "$REPO/build" \
  --only '^(windows_(single|dual|triple)|button_1_ends|key_a_ends|signals_end_cleanly|clicks_hide_other_windows|snapshot_on_second_window)$'
