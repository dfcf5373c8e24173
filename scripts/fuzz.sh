#!/usr/bin/env bash
# Builds the libFuzzer harness with clang (address and undefined-behaviour sanitizers) and runs it
# for a bounded time. Any crash, sanitizer report or failed check ends it with a non-zero status.
# Usage: scripts/fuzz.sh [seconds]   (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${1:-60}

"$root/scripts/deps.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DTOMORIE_FUZZ=ON -DTOMORIE_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_dialect

# The seeds stay as they are in the source tree; what the run learns goes to a scratch corpus.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root"/fuzz/corpus/* "$work"/
cd "$work"
# Filling every allocation costs half the speed and finds nothing the checks would not.
ASAN_OPTIONS=max_malloc_fill_size=0:quarantine_size_mb=32 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/fuzz_dialect" -max_total_time="$seconds" -max_len=2048 -timeout=10 \
    -dict="$root/fuzz/dialect.dict" -print_final_stats=1 "$work"
