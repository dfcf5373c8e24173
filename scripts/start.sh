#!/usr/bin/env bash
# Builds トモリエ and starts it on an album folder (default: ~/トモリエ), making the album when new.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
album=${1:-"$HOME/トモリエ"}

"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DTOMORIE_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j"$(nproc)" --target tomorie tomorie-newalbum

if [ ! -f "$album/zel.qmd" ]; then
    "$root/build-release/tools/tomorie-newalbum" "$album"
fi
cd "$album"
exec "$root/build-release/src/app/tomorie"
