#!/usr/bin/env bash
# Regenerates AboutSample.bmp, the About box's sample picture: a render of the
# saver's output in a picture frame, 315x214, stored as a 24-bit BMP. Needs a
# release build of parqueta-render and ImageMagick (Debian package imagemagick).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
render=${RENDER:-$here/../build/release/tools/render/parqueta-render}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$render" --width 291 --height 190 --ticks 600 --seed 1101 --out "$work/inside.png"
/usr/bin/convert "$work/inside.png" -mattecolor '#7a4a22' -frame 12x12+5+5 -type TrueColor \
  "BMP3:$here/AboutSample.bmp"
echo "Wrote $here/AboutSample.bmp"
