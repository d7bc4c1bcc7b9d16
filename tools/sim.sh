#!/usr/bin/env bash
# Installs what is needed, builds and runs the simulator. Without a display (or with --headless)
# it plays the bundled demo key script, writes PNG snapshots to ./snapshots and exits.
# tools/sim.sh --help for its options.
set -euo pipefail
usage="usage: tools/sim.sh [--headless] [--script FILE] [--out DIR] [--seed SETTINGS]
Installs what is missing, builds the release configuration and runs the simulator: in a window
where there is a display, else (or with --headless) playing the key script (default the demo,
sim/demo.keys) with snapshots to --out (default snapshots). --seed starts from a copy of a
settings file, written to the output folder (sim/demo.conf when neither a script nor a settings
file is given). Exit status: the simulator's; 2 bad arguments, a --script or --seed file that
is missing or no regular file among them."
root="$(cd "$(dirname "$0")/.." && pwd)"
seed=""
while (($#)); do
    case "$1" in
        -h|--help) echo "$usage"; exit 0 ;;
        --headless) export SIGHT_SIM_HEADLESS=1; shift; continue ;;
        --script|--out|--seed) (($# > 1)) || { echo "sim.sh: $1 needs a value" >&2; exit 2; } ;;
        *) echo "sim.sh: unknown option '$1' (tools/sim.sh --help lists them)" >&2; exit 2 ;;
    esac
    case "$1" in
        --script|--seed)
            # Assigned on its own: "export X=$(...)" would hide realpath's failure from set -e.
            file="$(realpath -e -- "$2" 2>/dev/null)" || { echo "sim.sh: $1 '$2': no such file" >&2; exit 2; }
            [[ -f "$file" ]] || { echo "sim.sh: $1 '$2': not a regular file" >&2; exit 2; }
            if [[ "$1" == --script ]]; then export SIGHT_SIM_SCRIPT="$file"; else seed="$file"; fi ;;
        --out) export SIGHT_SIM_OUT="$2" ;;
    esac
    shift 2
done
if [[ -z "$seed" && -z "${SIGHT_SIM_SCRIPT:-}" && -z "${SIGHT_SIM_SETTINGS:-}" ]]; then
    seed="$root/sim/demo.conf"
fi
if [[ -n "$seed" ]]; then
    out="${SIGHT_SIM_OUT:-snapshots}"
    mkdir -p "$out"
    cp "$seed" "$out/settings.conf"
    SIGHT_SIM_SETTINGS="$(realpath -e -- "$out/settings.conf")"
    export SIGHT_SIM_SETTINGS
fi
"$root/tools/install-deps.sh"
"$root/tools/build.sh" release
exec "$root/build/release/src/sight"
