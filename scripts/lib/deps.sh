# shellcheck shell=bash
# Installs the Debian 12 packages a script needs, by purpose, or says exactly
# which are missing. Source it and call
#   deps_install PURPOSE...      core video fuzz libcxx e2e windows wine webbuild web package wayland
#                                gnome kde
# Packages already installed are skipped, so on a prepared machine it costs a
# few dpkg-query calls. As root it runs apt-get; otherwise sudo when there is
# one, else it names the missing packages and fails.
#
# Executed directly (bash scripts/lib/deps.sh PURPOSE...) it installs at once.

# Building and unit-testing Parqueta on Linux (strace: the durable-write test;
# libwayland-dev brings wayland-scanner, which makes the protocols' client code;
# libsystemd-dev: sd-bus, the idle watcher's session bus; dbus-daemon: a
# private bus for its unit tests; plasma-wayland-protocols: KDE's
# org_kde_kwin_idle for the idle watcher; libxss-dev: the MIT-SCREEN-SAVER
# extension it asks on X11).
DEPS_CORE=(cmake make g++ pkg-config libgtest-dev libbenchmark-dev libpng-dev libsystemd-dev dbus-daemon
  libx11-dev libxext-dev libxrandr-dev libxft-dev libfontconfig-dev libxkbcommon-dev libxss-dev strace
  libwayland-dev wayland-protocols plasma-wayland-protocols)
# parqueta-render's videos: FFmpeg's libraries (libx264, libvpx and FFV1 come
# with Debian's libavcodec).
DEPS_VIDEO=(libavformat-dev libavcodec-dev libavutil-dev libswscale-dev)
# libFuzzer comes with clang's runtime.
DEPS_FUZZ=(clang libclang-rt-14-dev)
# The unit tests built with clang and libc++ (GoogleTest is built from
# libgtest-dev's sources with them).
DEPS_LIBCXX=(clang libc++-14-dev libc++abi-14-dev libgtest-dev)
# The end-to-end tests: Xorg with the dummy driver (tests/e2e/lib/display.sh)
# and the X tools they drive and watch it with (x11-xkb-utils and xkb-data:
# other keyboard layouts); Xvfb for the About box at other resolutions; the
# real XScreenSaver daemon (xwd: its screenshots).
DEPS_E2E=(xserver-xorg-core xserver-xorg-video-dummy xvfb x11-utils x11-xserver-utils x11-apps
  x11-xkb-utils xkb-data xdotool imagemagick procps diffutils xscreensaver xscreensaver-data)
# The end-to-end tests on Wayland, beside the X server of "e2e": headless
# sway (its swaymsg places the outputs), grim (screenshots), wtype (keys),
# foot (a client beneath the saver) and a font for it, weston (a compositor
# without layer-shell), jq (sway's answers), useradd (sway refuses to run as
# root).
DEPS_WAYLAND=(sway grim wtype foot fonts-dejavu-core weston jq passwd imagemagick procps)
# The end-to-end tests on GNOME's compositor: a headless Mutter on its own
# session bus (dbus-daemon), driven through its remote-desktop D-Bus API by a
# python3-gi helper (GLib's Gio); libxkbcommon0 names its keys; Alt+F4 is
# GNOME's default binding (gsettings-desktop-schemas).
DEPS_GNOME=(mutter dbus python3 python3-gi gir1.2-glib-2.0 libxkbcommon0 gsettings-desktop-schemas passwd
  imagemagick procps)
# The KDE smoke test: KWin's Wayland compositor, headless (virtual outputs)
# on its own session bus.
DEPS_KDE=(kwin-wayland dbus python3 passwd procps)
# Cross compilers. The -posix thread-model compilers are the ones with
# std::thread (see cmake/mingw-w64-*.cmake).
DEPS_WINDOWS=(cmake make libgtest-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  nsis)  # makensis: the setup program
# Wine 8.0: "wine" is the launcher, wine64 runs 64-bit programs. The X
# libraries are only recommended by libwine but Wine loads them at run time:
# without libxrandr2 it cannot see several monitors.
DEPS_WINE=(wine wine64 libwine fonts-wine
  libxrandr2 libxinerama1 libxcursor1 libxi6 libxcomposite1 libxfixes3
  libxrender1 libxext6 libxxf86vm1)
# 32-bit Wine (to run i686 builds), added to "wine" only where the kernel runs
# 32-bit x86 programs: with wine32 installed but unusable, /usr/bin/wine picks
# the 32-bit loader and fails for every program ("Exec format error").
# DEPS_WINE32=yes or no overrides the check.
DEPS_WINE32=(wine32:i386 libwine:i386
  libxrandr2:i386 libxinerama1:i386 libxcursor1:i386 libxi6:i386
  libxcomposite1:i386 libxfixes3:i386 libxrender1:i386 libxext6:i386 libxxf86vm1:i386)

# The browser page: the engine in WebAssembly (clang's wasm32-wasi target with
# wasi-libc and libc++; llvm-ar) and node, which assembles and serves the page
# (webbuild); its tests add a real browser and npm (web). npm comes with some
# builds of nodejs (and conflicts with Debian's npm there), so it is added only
# where missing.
DEPS_WEB_BUILD=(clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32
  libclang-rt-14-dev-wasm32 llvm-14 nodejs)

# The .deb and its checks (tests/package/deb.sh): dpkg-shlibdeps (cpack's
# Depends), Debian's lintian, man to render the manual page, xmllint for
# XScreenSaver's description, readelf for the libraries the binary links.
DEPS_PACKAGE=(dpkg-dev lintian man-db libxml2-utils binutils)

# Prints the packages among "$@" that are not installed. A name without
# ":arch" means the machine's own architecture (or "all").
deps_missing() {
  local pkg name native status
  native=$(dpkg --print-architecture)
  status=$(dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Status}\n' "${@%%:*}" 2> /dev/null || true)
  for pkg in "$@"; do
    name=${pkg%%:*}
    if [[ $pkg == *:* ]]; then
      grep -Fxq "$pkg installed" <<< "$status" && continue
    else
      grep -Fxq -e "$name:$native installed" -e "$name:all installed" <<< "$status" && continue
    fi
    printf '%s\n' "$pkg"
  done | sort -u
}

# True when the kernel executes 32-bit x86 programs (some kernels are built
# with that disabled). Tries a 93-byte i386 ELF program that just exits.
deps_kernel_runs_i386() {
  local probe rc
  probe=$(mktemp) || return 1
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' > "$probe"
  chmod +x "$probe"
  "$probe" 2> /dev/null
  rc=$?
  rm -f "$probe"
  return "$rc"
}

# The packages of the named purposes, one a line.
deps_packages() {
  local purpose
  for purpose in "$@"; do
    case $purpose in
      core) printf '%s\n' "${DEPS_CORE[@]}" ;;
      video) printf '%s\n' "${DEPS_VIDEO[@]}" ;;
      fuzz) printf '%s\n' "${DEPS_FUZZ[@]}" ;;
      libcxx) printf '%s\n' "${DEPS_LIBCXX[@]}" ;;
      e2e) printf '%s\n' "${DEPS_E2E[@]}" ;;
      windows) printf '%s\n' "${DEPS_WINDOWS[@]}" ;;
      webbuild) printf '%s\n' "${DEPS_WEB_BUILD[@]}" ;;
      package) printf '%s\n' "${DEPS_PACKAGE[@]}" ;;
      web)
        printf '%s\n' "${DEPS_WEB_BUILD[@]}" chromium
        command -v npm > /dev/null || echo npm
        ;;
      wayland) printf '%s\n' "${DEPS_WAYLAND[@]}" ;;
      gnome) printf '%s\n' "${DEPS_GNOME[@]}" ;;
      kde) printf '%s\n' "${DEPS_KDE[@]}" ;;
      wine)
        printf '%s\n' "${DEPS_WINE[@]}"
        case ${DEPS_WINE32:-auto} in
          yes) printf '%s\n' "${DEPS_WINE32[@]}" ;;
          no) ;;
          *) if deps_kernel_runs_i386; then printf '%s\n' "${DEPS_WINE32[@]}"; fi ;;
        esac
        ;;
      *) echo "deps: unknown purpose '$purpose'" >&2; return 1 ;;
    esac
  done
}

# deps_install PURPOSE...: installs what those purposes need and is missing.
deps_install() {
  local -a wanted missing sudo=()
  mapfile -t wanted < <(deps_packages "$@") || return 1
  mapfile -t missing < <(deps_missing "${wanted[@]}")
  ((${#missing[@]} == 0)) && return 0
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo > /dev/null; then
      echo "Missing Debian packages: ${missing[*]}" >&2
      echo "Install them with: sudo apt-get install ${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  # An unreachable third-party source must not stop the install; a missing
  # package is still reported by apt-get install below.
  "${sudo[@]}" apt-get update -q || echo "apt-get update reported errors; going on" >&2
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  deps_install "$@"
fi
