#!/usr/bin/env bash
# Configures and builds one configuration: release (default), asan (ASan+UBSan), tsan, or
# aarch64 (the sight's processor, cross-compiled; its tests run under qemu's user mode).
# Fetched sources and generated assets are shared by all configurations (build/shared).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
config="${1:-release}"
extra=()
(($# <= 1)) || { echo "build.sh: one configuration at most" >&2; exit 2; }
case "$config" in
    -h|--help) echo "usage: tools/build.sh [release|asan|tsan|aarch64]
Configures and builds one configuration (default release) in build/<configuration>: asan with
AddressSanitizer and UndefinedBehaviorSanitizer, tsan with ThreadSanitizer, aarch64 cross-compiled
for the sight's processor. Exit status: 0 built, else the build's; 2 bad arguments."; exit 0 ;;
    release) sanitize="" ;;
    asan) sanitize="address" ;;
    tsan) sanitize="thread" ;;
    # CI's check of the sight's processor: -O1 without debug information compiles about a third
    # faster, which the emulated tests' budget needs more than the last bit of speed.
    aarch64) sanitize=""
        extra=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DSIGHT_DEVICE_BUILD=ON
               -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O1 -DNDEBUG"
               -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG") ;;
    *) echo "build.sh: unknown configuration '$config' (release, asan, tsan, aarch64)" >&2; exit 2 ;;
esac
dir="$root/build/$config"
# Scripts that build before they run (tools/sim.sh) may be started side by side: one build at a
# time per configuration, the others then find it done (two at once break the build directory).
mkdir -p "$dir"
exec 9>"$dir/.build.lock"
flock 9
cmake -S "$root" -B "$dir" -G Ninja -DSIGHT_SANITIZE="$sanitize" "${extra[@]}" >/dev/null
cmake --build "$dir"
