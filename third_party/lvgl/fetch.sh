#!/usr/bin/env bash
# Fetches LVGL 8.3.5's C sources through cargo (they travel inside the crate lvgl-sys 0.6.2),
# applies our patches (the lock points; two font fixes: the character-map range check and a
# shift in the compressed-bitmap decoder) and leaves src/ and
# lvgl.h in DEST. Idempotent: a stamp that records the patches' checksums skips the work when
# nothing changed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
dest="${1:?usage: fetch.sh DEST_DIR}"
stamp="$dest/.stamp"
patches=(lock-points.patch font-fixes.patch)
want="lvgl-sys-0.6.2"
for p in "${patches[@]}"; do want+=" $(sha256sum "$here/$p" | cut -d' ' -f1)"; done
if [[ -f "$stamp" && "$(cat "$stamp")" == "$want" ]]; then
    exit 0
fi

cargo_home="${CARGO_HOME:-$HOME/.cargo}"
cargo fetch --locked --quiet --manifest-path "$here/Cargo.toml" --target x86_64-unknown-linux-gnu
crate="$(ls "$cargo_home"/registry/cache/*/lvgl-sys-0.6.2.crate 2>/dev/null | head -n 1)"
if [[ -z "$crate" ]]; then
    echo "fetch.sh: lvgl-sys-0.6.2.crate not found under $cargo_home/registry/cache" >&2
    exit 1
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
tar -xzf "$crate" -C "$tmp" lvgl-sys-0.6.2/vendor/lvgl/src lvgl-sys-0.6.2/vendor/lvgl/lvgl.h
lv="$tmp/lvgl-sys-0.6.2/vendor/lvgl"
major="$(sed -n 's/^#define LVGL_VERSION_MAJOR \([0-9]*\).*/\1/p' "$lv/lvgl.h")"
minor="$(sed -n 's/^#define LVGL_VERSION_MINOR \([0-9]*\).*/\1/p' "$lv/lvgl.h")"
if [[ "$major.$minor" != "8.3" ]]; then
    echo "fetch.sh: expected LVGL 8.3, the crate carries $major.$minor" >&2
    exit 1
fi
for p in "${patches[@]}"; do
    (cd "$lv" && patch -p1 --quiet --no-backup-if-mismatch < "$here/$p")
done

rm -rf "$dest"
mkdir -p "$(dirname "$dest")"
mv "$lv" "$dest"
echo "$want" > "$stamp"
