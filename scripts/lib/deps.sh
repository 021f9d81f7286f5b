#!/usr/bin/env bash
# Installs the Debian packages a script needs, or says exactly which are missing.
# Source it and call: ensure_packages pkg...

# Prints the packages from "$@" that are not installed yet.
missing_packages() {
  local pkg status
  for pkg in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
    [[ $status == installed ]] || printf '%s\n' "$pkg"
  done
}

ensure_packages() {
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q || echo "apt-get update reported errors; going on" >&2
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building and testing the portable core needs on Linux.
CORE_PACKAGES=(cmake make g++ pkg-config libgtest-dev libbenchmark-dev libpng-dev
  libx11-dev libxext-dev libxrandr-dev libxft-dev libfontconfig-dev libxkbcommon-dev strace)
# libFuzzer comes with clang's runtime.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The end-to-end tests: Xorg with the dummy driver and the X tools they drive it with.
E2E_PACKAGES=(xserver-xorg-core xserver-xorg-video-dummy x11-utils x11-xserver-utils xdotool
  imagemagick procps xvfb x11-xkb-utils xkb-data)
