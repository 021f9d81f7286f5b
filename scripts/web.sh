#!/usr/bin/env bash
# Builds Parqueta's browser page into build/web/index.html (one file with the
# engine's WebAssembly module inside) and serves it on 127.0.0.1.
#   scripts/web.sh            build, then serve on port 8765
#   scripts/web.sh --port N   build, then serve on port N (0: any free port)
#   scripts/web.sh --build    build only
set -euo pipefail
REPO=$(cd "$(dirname "$0")/.." && pwd)
source "$REPO/scripts/lib/deps.sh"

usage() {
  sed -n '2,6s/^# \{0,1\}//p' "$0"
}

serve=yes
port=8765
while (($#)); do
  case $1 in
    --build) serve=no ;;
    --port)
      [[ $# -ge 2 && $2 =~ ^[0-9]+$ && $2 -le 65535 ]] || {
        echo "web.sh: --port wants a number from 0 to 65535" >&2
        exit 2
      }
      port=$2
      shift
      ;;
    --help | -h) usage; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

deps_install webbuild
cd "$REPO"
echo "Building the engine's module (build/wasm)" >&2
cmake --preset wasm > /dev/null
cmake --build --preset wasm -j 2 > /dev/null
node web/assemble.mjs build/wasm/src/platform/web/parqueta.wasm build/web
[[ $serve == yes ]] || exit 0
exec node web/serve.mjs build/web "$port"
