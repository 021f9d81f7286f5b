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

ensure_packages "${CORE_PACKAGES[@]}"
build_tree release -DCMAKE_BUILD_TYPE=Release >/dev/null
saver="$REPO/build/release/src/platform/x11/parqueta"
render="$REPO/build/release/tools/render/parqueta-render"

if [[ $# -gt 0 ]]; then
  exec "$saver" "$@"
fi

if [[ -n ${DISPLAY:-} ]]; then
  errors=$(mktemp)
  trap 'rm -f "$errors"' EXIT
  status=0
  "$saver" /s 2> >(tee "$errors" >&2) || status=$?
  # Only a display that cannot be opened falls through to the render.
  if [[ $status -ne 1 ]] || ! grep -q "cannot open the X display" "$errors"; then
    exit "$status"
  fi
fi

echo "No X display here: rendering a picture instead." >&2
seed=$(date +%s)
mkdir -p "$REPO/out"
out="$REPO/out/parqueta-$seed.png"
# 1500 ticks is one minute of the saver at 40 ms a tick.
"$render" --width 1920 --height 1080 --ticks 1500 --seed "$seed" --out "$out"
echo "Wrote $out (seed $seed)"
