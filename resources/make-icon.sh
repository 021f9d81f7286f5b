#!/usr/bin/env bash
# Regenerates Parqueta.ico from the saver's own output: a 256x256 render scaled to
# the icon sizes Windows asks for. Needs a release build of parqueta-render and
# ImageMagick (Debian package imagemagick).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
render=${RENDER:-$here/../build/release/tools/render/parqueta-render}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$render" --width 256 --height 256 --ticks 900 --seed 20261216 --out "$work/icon.png"
/usr/bin/convert "$work/icon.png" -define icon:auto-resize=48,32,16 "$here/Parqueta.ico"
echo "Wrote $here/Parqueta.ico"
