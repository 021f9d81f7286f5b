#!/usr/bin/env bash
# The engine's cost per tick in headless Chromium beside the native renderer's,
# and the module's size (see measure.mjs). Builds what it needs first.
#   bench/web/measure.sh [--beside OTHER_BUILD/index.html]
#       (TICKS=N: ticks per still, default 3000; --beside: another build of the
#       page measured live in turns with this one, an older one say)
set -euo pipefail
REPO=$(cd "$(dirname "$0")/../.." && pwd)
source "$REPO/scripts/lib/deps.sh"
source "$REPO/scripts/lib/build.sh"
deps_install core web
build_preset release --target parqueta-render > /dev/null
"$REPO/scripts/web.sh" --build > /dev/null
(cd "$REPO/tests/web" && npm ci --ignore-scripts --no-audit --no-fund > /dev/null)
node "$REPO/bench/web/measure.mjs" "$@"
