#!/usr/bin/env bash
# Configures and builds one configuration: release (default), asan (ASan+UBSan) or tsan.
# Fetched sources and generated assets are shared by all configurations (build/shared).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
config="${1:-release}"
case "$config" in
    release) sanitize="" ;;
    asan) sanitize="address" ;;
    tsan) sanitize="thread" ;;
    *) echo "build.sh: unknown configuration '$config' (release, asan, tsan)" >&2; exit 2 ;;
esac
dir="$root/build/$config"
cmake -S "$root" -B "$dir" -G Ninja -DSIGHT_SANITIZE="$sanitize" >/dev/null
cmake --build "$dir"
