#!/usr/bin/env bash
# Installs what is needed, builds and runs the simulator. Without a display (or with --headless)
# it plays the bundled demo key script, writes PNG snapshots to ./snapshots and exits.
#   tools/sim.sh [--headless] [--script FILE] [--out DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
while (($#)); do
    case "$1" in
        --headless) export SIGHT_SIM_HEADLESS=1 ;;
        --script) export SIGHT_SIM_SCRIPT="$(realpath "$2")"; shift ;;
        --out) export SIGHT_SIM_OUT="$2"; shift ;;
        *) echo "sim.sh: unknown option '$1'" >&2; exit 2 ;;
    esac
    shift
done
"$root/tools/install-deps.sh"
"$root/tools/build.sh" release
exec "$root/build/release/src/sight"
