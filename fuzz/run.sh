#!/usr/bin/env bash
# Builds the reader's fuzz target with clang++ into build-fuzz/ and runs it.
# Usage: [FUZZ_WORKERS=n] fuzz/run.sh [seconds, default 300] [more libFuzzer options]
# Inputs that find a fault are written to build-fuzz/crashes/; keep each as a
# test fixture in tests/fixtures/ once it is mended.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang++ >/dev/null || { echo "clang++ not found" >&2; exit 1; }
seconds="${1:-300}"
workers="${FUZZ_WORKERS:-$(nproc)}"
shift || true
if [ ! -f build-fuzz/CMakeCache.txt ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORLUN_FUZZ=ON -DORLUN_GUI=OFF -DORLUN_BENCH=OFF
fi
cmake --build build-fuzz --target fuzz_factFileReader
cd build-fuzz
mkdir -p corpus crashes
# One log per worker (fuzz-N.log) lands here too.
fuzz/fuzz_factFileReader corpus ../fuzz/seeds \
  -max_total_time="$seconds" -timeout=10 -max_len=4096 -artifact_prefix=crashes/ \
  -jobs="$workers" -workers="$workers" "$@"
