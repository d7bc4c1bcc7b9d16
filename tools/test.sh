#!/usr/bin/env bash
# Installs what is needed, builds and runs every test of one configuration: release (default),
# asan, tsan, or aarch64 (cross-compiled, the tests run under qemu's user mode).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: tools/test.sh [release|asan|tsan|aarch64]
Installs what is missing, builds one configuration (default release) and runs all its tests with
CTest: asan under AddressSanitizer and UndefinedBehaviorSanitizer, tsan under ThreadSanitizer,
aarch64 cross-compiled for the sight's processor with its tests under qemu's user mode.
Exit status: 0 every test passed, else the failing step's; 2 bad arguments."
config="${1:-release}"
case "$config" in
    -h|--help) echo "$usage"; exit 0 ;;
    release|asan|tsan|aarch64) ;;
    *) echo "test.sh: unknown configuration '$config' (release, asan, tsan, aarch64)" >&2; exit 2 ;;
esac
(($# <= 1)) || { echo "test.sh: one configuration at most" >&2; exit 2; }
"$root/tools/install-deps.sh" "$config"
"$root/tools/build.sh" "$config"
tools="$root/tools"
. "$tools/sanitizer-options.sh"
ctest --test-dir "$root/build/$config" --output-on-failure --no-label-summary -j "$(nproc)"
