#!/usr/bin/env bash
# Installs everything the build, the simulator and the tests need on Debian 12. Idempotent: it
# only asks apt when a package is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git patch
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev libsdl2-dev libx11-dev libpng-dev xvfb
    python3 python3-fonttools python3-brotli python3-cairo python3-numpy python3-venv libcairo2-dev
    fonts-noto-cjk fonts-noto-core
    nodejs npm cargo
)

missing=()
for p in "${packages[@]}"; do
    # Tools installed outside apt (rustup's cargo, a newer node) count as present.
    case "$p" in
        cargo) command -v cargo >/dev/null && continue ;;
        nodejs) command -v node >/dev/null && continue ;;
        npm) command -v npm >/dev/null && continue ;;
    esac
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "install-deps: installing ${missing[*]}"
    sudo_cmd=()
    [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
