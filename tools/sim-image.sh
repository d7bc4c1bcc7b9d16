#!/usr/bin/env bash
# Plays the thermal picture's scripts headless: sim/image.keys with the aim point off the centre
# (zoom 1.0x, 3.0x and 8.0x, palettes with their label), then sim/image-inset.keys with the inset
# in its top-right and its top-left corner. Snapshots go to OUT_DIR/main, OUT_DIR/inset-top-right
# and OUT_DIR/inset-top-left (default snapshots/image).
#   tools/sim-image.sh [OUT_DIR]
set -euo pipefail
usage="usage: tools/sim-image.sh [OUT_DIR]
Builds the release configuration and plays the thermal picture's scripts headless:
sim/image.keys with the aim point off the centre, then sim/image-inset.keys with the inset in
its top-right and its top-left corner. Snapshots go to OUT_DIR/main, OUT_DIR/inset-top-right and
OUT_DIR/inset-top-left (default snapshots/image). Exit status: 0 played, else the failing step's;
2 bad arguments."
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "sim-image.sh: unknown option '$1' (tools/sim-image.sh --help)" >&2; exit 2 ;;
esac
(($# <= 1)) || { echo "sim-image.sh: one output folder at most, not $#" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-snapshots/image}")"
"$root/tools/build.sh" release
build="$root/build/release/src"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# $1: snapshot directory, $2: script, further arguments: settings lines the run starts with.
run() {
    local dir="$1" script="$2"
    shift 2
    printf '%s\n' "profile0.mcurve0.x=192" "profile0.mcurve0.y=173" "$@" > "$work/sight_settings.conf"
    SIGHT_DEVICE_ROOT="$work" SIGHT_SIM_SETTINGS="$work/sight_settings.conf" SIGHT_SIM_HEADLESS=1 \
        SIGHT_SIM_SCRIPT="$script" SIGHT_SIM_OUT="$dir" "$build/sight"
}

echo "== main picture"
run "$out/main" "$root/sim/image.keys"
echo "== inset, top right"
run "$out/inset-top-right" "$root/sim/image-inset.keys" "module.pip=1"
echo "== inset, top left"
run "$out/inset-top-left" "$root/sim/image-inset.keys" "module.pip=2" "image.pip_zoom=30"
echo "sim-image: snapshots in $out"
