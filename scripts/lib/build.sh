# shellcheck shell=bash
# Configures and builds one build tree named in CMakePresets.json (build/NAME):
#   build_preset NAME [cmake --build options...]
build_preset() {
  local name=$1
  shift
  (cd "$REPO" && cmake --preset "$name" > /dev/null && cmake --build --preset "$name" -j "$(nproc)" "$@")
}
