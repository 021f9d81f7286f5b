# shellcheck shell=bash
# Packages needed to cross-build Parqueta for Windows and to run it under Wine
# on a real X server (Debian 12). Source this file and call
# windows_deps_install as root (or with sudo). Packages already installed are
# skipped, so on a prepared machine it costs a few dpkg-query calls.
#
# Executed directly (bash scripts/lib/windows-deps.sh) it installs at once.

# Cross compilers and build tools. The -posix thread-model compilers are the
# ones with std::thread (see cmake/mingw-w64-*.cmake).
WINDOWS_DEPS_BUILD=(
  cmake ninja-build make
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
  binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  nsis  # makensis, for the setup program
)

# Wine 8.0: "wine" is the launcher, wine64 runs 64-bit programs. The X
# libraries are only recommended by libwine but Wine loads them at run time:
# without libxrandr2 it cannot see several monitors.
WINDOWS_DEPS_WINE=(
  wine wine64 libwine fonts-wine
  libxrandr2 libxinerama1 libxcursor1 libxi6 libxcomposite1 libxfixes3
  libxrender1 libxext6 libxxf86vm1
)

# 32-bit Wine (for i686 builds), installed only where the kernel runs 32-bit
# x86 programs: with wine32 installed but unusable, /usr/bin/wine picks the
# 32-bit loader and fails for every program ("Exec format error").
WINDOWS_DEPS_WINE32=(
  wine32:i386 libwine:i386
  libxrandr2:i386 libxinerama1:i386 libxcursor1:i386 libxi6:i386
  libxcomposite1:i386 libxfixes3:i386 libxrender1:i386 libxext6:i386 libxxf86vm1:i386
)

# Display server (Xorg with the dummy driver, see tests/e2e/lib/display.sh)
# and the X tools the end-to-end tests drive it with.
WINDOWS_DEPS_DISPLAY=(
  xserver-xorg-core xserver-xorg-video-dummy
  x11-utils x11-xserver-utils xdotool imagemagick procps
)

# Prints the packages among "$@" that are not installed. A name without
# ":arch" means the machine's own architecture (or "all").
windows_deps_missing() {
  local pkg name native status
  native=$(dpkg --print-architecture)
  status=$(dpkg-query -W -f='${Package}:${Architecture} ${db:Status-Status}\n' "$@" 2> /dev/null || true)
  for pkg in "$@"; do
    name=${pkg%%:*}
    if [[ $pkg == *:* ]]; then
      grep -Fxq "$pkg installed" <<< "$status" && continue
    else
      grep -Fxq -e "$name:$native installed" -e "$name:all installed" <<< "$status" && continue
    fi
    printf '%s\n' "$pkg"
  done
}

# True when the kernel executes 32-bit x86 programs (some kernels are built
# with that disabled). Tries a 93-byte i386 ELF program that just exits.
windows_deps_kernel_runs_i386() {
  local probe rc
  probe=$(mktemp) || return 1
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' > "$probe"
  chmod +x "$probe"
  "$probe" 2> /dev/null
  rc=$?
  rm -f "$probe"
  return "$rc"
}

windows_deps_install() {
  local sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive

  local wants=("${WINDOWS_DEPS_BUILD[@]}" "${WINDOWS_DEPS_WINE[@]}" "${WINDOWS_DEPS_DISPLAY[@]}")
  local with32=0
  if [[ ${WINDOWS_DEPS_WINE32_WANTED:-auto} == auto ]]; then
    windows_deps_kernel_runs_i386 && with32=1
  elif [[ ${WINDOWS_DEPS_WINE32_WANTED} == yes ]]; then
    with32=1
  fi
  (( with32 )) && wants+=("${WINDOWS_DEPS_WINE32[@]}")

  local missing
  mapfile -t missing < <(windows_deps_missing "${wants[@]}")
  (( ${#missing[@]} == 0 )) && return 0
  echo "windows-deps: installing ${missing[*]}" >&2

  if (( with32 )) && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  # An unreachable third-party source must not stop the install; a missing
  # package is still reported by apt-get install below.
  "${sudo[@]}" apt-get update -q || echo "windows-deps: apt-get update reported errors; going on" >&2
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
  set -euo pipefail
  windows_deps_install
fi
