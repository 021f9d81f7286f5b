#!/usr/bin/env bash
# Configures and builds one build folder: build_tree FOLDER [cmake options...]
build_tree() {
  local folder=$1
  shift
  cmake -S "$REPO" -B "$REPO/build/$folder" "$@" >/dev/null
  cmake --build "$REPO/build/$folder" -j "$(nproc)"
}
