#!/usr/bin/env bash
# Plays sim/upgrade.keys headless in a temporary device root, twice: without a package, then with
# the sample package built at build time. Snapshots go to OUT_DIR/missing and OUT_DIR/installed
# (default snapshots/upgrade); exit 0 only when the second run published the sample's tree and
# ran the update script.
#   tools/sim-upgrade.sh [OUT_DIR]
set -euo pipefail
usage="usage: tools/sim-upgrade.sh [OUT_DIR]
Builds the release configuration and plays sim/upgrade.keys headless in a temporary device root,
without a package and then with the sample package. Snapshots go to OUT_DIR/missing and
OUT_DIR/installed (default snapshots/upgrade). Exit status: 0 when the sample was installed and
its update script ran, 1 when not; 2 bad arguments."
case "${1:-}" in
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "sim-upgrade.sh: unknown option '$1' (tools/sim-upgrade.sh --help)" >&2; exit 2 ;;
esac
(($# <= 1)) || { echo "sim-upgrade.sh: one output folder at most, not $#" >&2; exit 2; }
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-snapshots/upgrade}")"
"$root/tools/build.sh" release
build="$root/build/release/src"

device_root="$(mktemp -d)"
trap 'rm -rf "$device_root"' EXIT
mkdir -p "$device_root/mtp/socupdate" "$device_root/etc/init.d"
echo "previous firmware" > "$device_root/mtp/socupdate/old-firmware.txt"
install -m 0755 "$root/sim/checkslot" "$device_root/etc/init.d/checkslot"

run() {
    SIGHT_DEVICE_ROOT="$device_root" SIGHT_SIM_SETTINGS="$device_root/sight_settings.conf" \
        SIGHT_SIM_HEADLESS=1 SIGHT_SIM_SCRIPT="$root/sim/upgrade.keys" SIGHT_SIM_OUT="$1" "$build/sight"
}

echo "== no package"
run "$out/missing"
echo "== the sample package"
cp "$build/KWX7_sample.tgz" "$device_root/mtp/socupdate/KWX7_sample.tgz"
run "$out/installed"

echo "== update directory after the installation"
(cd "$device_root/mtp" && find socupdate | sort)
if [[ -f "$device_root/mtp/socupdate/manifest.txt" && ! -e "$device_root/mtp/socupdate/KWX7_sample.tgz" &&
      -f "$device_root/etc/init.d/checkslot.ran" ]]; then
    echo "== the update script ran:"
    cat "$device_root/etc/init.d/checkslot.ran"
    leftovers="$(find "$device_root/mtp" -maxdepth 1 -name '.kwx7-*')"
    [[ -z "$leftovers" ]] || { echo "sim-upgrade: staging debris left: $leftovers" >&2; exit 1; }
    echo "sim-upgrade: installed; snapshots in $out"
else
    echo "sim-upgrade: the sample package was not installed (does key 10 reach the upgrade yet?)" >&2
    exit 1
fi
