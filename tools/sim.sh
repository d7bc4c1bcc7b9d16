#!/usr/bin/env bash
# Installs what is needed, builds and runs the simulator. Without a display (or with --headless)
# it plays the bundled demo key script, writes PNG snapshots to ./snapshots and exits.
#   tools/sim.sh [--headless] [--script FILE] [--out DIR] [--seed SETTINGS]
# --seed starts from a copy of a settings file (the demo's own, sim/demo.conf, when neither a
# script nor a settings file is given); the copy is written to the output folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seed=""
while (($#)); do
    case "$1" in
        --headless) export SIGHT_SIM_HEADLESS=1 ;;
        --script) export SIGHT_SIM_SCRIPT="$(realpath "$2")"; shift ;;
        --out) export SIGHT_SIM_OUT="$2"; shift ;;
        --seed) seed="$(realpath "$2")"; shift ;;
        *) echo "sim.sh: unknown option '$1'" >&2; exit 2 ;;
    esac
    shift
done
if [[ -z "$seed" && -z "${SIGHT_SIM_SCRIPT:-}" && -z "${SIGHT_SIM_SETTINGS:-}" ]]; then
    seed="$root/sim/demo.conf"
fi
if [[ -n "$seed" ]]; then
    out="${SIGHT_SIM_OUT:-snapshots}"
    mkdir -p "$out"
    cp "$seed" "$out/settings.conf"
    export SIGHT_SIM_SETTINGS="$(realpath "$out/settings.conf")"
fi
"$root/tools/install-deps.sh"
"$root/tools/build.sh" release
exec "$root/build/release/src/sight"
