#!/usr/bin/env bash
# Installs everything the build, the simulator and the tests need on Debian 12. Idempotent: it
# only asks apt when a package is missing. `install-deps.sh aarch64` also installs the cross build
# for the sight's processor: the cross compiler, qemu's user mode and the arm64 libraries.
set -euo pipefail
config="${1:-}"
case "$config" in
    -h|--help) echo "usage: tools/install-deps.sh [aarch64]
Installs with apt (through sudo when not root) the Debian 12 packages that the build, the
simulator and the tests need and that are missing; aarch64 adds the cross build for the sight's
processor. A configuration name tools/test.sh passes (release, asan, tsan) installs the common set.
Exit status: 0 everything present, else apt's; 2 bad arguments."; exit 0 ;;
    ""|release|asan|tsan|aarch64) ;;
    *) echo "install-deps.sh: unknown configuration '$config' (release, asan, tsan, aarch64)" >&2; exit 2 ;;
esac

packages=(
    build-essential cmake ninja-build pkg-config git patch
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev libsdl2-dev libx11-dev libpng-dev xvfb
    python3 python3-fonttools python3-brotli python3-cairo python3-numpy python3-venv libcairo2-dev
    fonts-noto-cjk fonts-noto-core
    nodejs npm cargo
)

# The cross build's libraries come from Debian's arm64 architecture; the product and the tests
# need FreeType, libpng and GoogleTest (the simulator of that build has no window, so no SDL).
# The emulated programs run on the arm64 runtime (libc6, libstdc++6), never on the cross
# toolchain's copy of it.
cross_packages=(
    g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64
    libfreetype-dev:arm64 libpng-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
)
add_arch=false
if [[ $config == aarch64 ]]; then
    packages+=("${cross_packages[@]}")
    dpkg --print-foreign-architectures | grep -qx arm64 || add_arch=true
fi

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
    if $add_arch; then
        echo "install-deps: adding Debian's arm64 architecture"
        "${sudo_cmd[@]}" dpkg --add-architecture arm64
    fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
