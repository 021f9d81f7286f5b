#!/usr/bin/env bash
# Renders a picture of Parqueta's output with the headless renderer and says where
# it went. Options after the script name go to parqueta-render and replace the
# defaults (see: scripts/run.sh --help).
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
source "$REPO/scripts/lib/deps.sh"
source "$REPO/scripts/lib/build.sh"

ensure_packages "${CORE_PACKAGES[@]}"
build_tree release -DCMAKE_BUILD_TYPE=Release -DPARQUETA_TESTS=OFF -DPARQUETA_BENCH=OFF >/dev/null
render="$REPO/build/release/tools/render/parqueta-render"

if [[ $# -gt 0 ]]; then
  exec "$render" "$@"
fi

seed=$(date +%s)
mkdir -p "$REPO/out"
out="$REPO/out/parqueta-$seed.png"
# 1500 ticks is one minute of the saver at 40 ms a tick.
"$render" --width 1920 --height 1080 --ticks 1500 --seed "$seed" --out "$out"
echo "Wrote $out (seed $seed)"
