#!/usr/bin/env bash
# Runs Parqueta: the saver full screen on the X display when there is one (move
# the mouse, click or press a key to end it; space also saves the picture), else
# a headless render of a minute of the saver into out/.
#   scripts/run.sh             the saver, or a render without a display
#   scripts/run.sh OPTIONS...  parqueta with these options (see --help)
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
source "$REPO/scripts/lib/deps.sh"
source "$REPO/scripts/lib/build.sh"

deps_install core video
build_preset release > /dev/null
# PARQUETA_SAVER and PARQUETA_RENDER may name other builds of the two programs.
saver=${PARQUETA_SAVER:-$REPO/build/release/src/platform/linux/parqueta}
render=${PARQUETA_RENDER:-$REPO/build/release/tools/render/parqueta-render}

if [[ $# -gt 0 ]]; then
  exec "$saver" "$@"
fi

# parqueta's exit status 3 means "no X display could be opened" (see its man
# page): only then does a render take the saver's place.
status=0
"$saver" /s || status=$?
if ((status != 3)); then
  exit "$status"
fi

echo "No display here (no Wayland compositor, no X server): rendering a picture instead." >&2
seed=$(date +%s)
mkdir -p "$REPO/out"
out="$REPO/out/parqueta-$seed.png"
# 1500 ticks is one minute of the saver at 40 ms a tick.
"$render" --width 1920 --height 1080 --ticks 1500 --seed "$seed" --out "$out"
echo "Wrote $out (seed $seed)"
