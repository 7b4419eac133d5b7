#!/usr/bin/env bash
# Builds the core and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
if command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
if [ ! -f build-sanitize/CMakeCache.txt ]; then
  cmake -S . -B build-sanitize "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLUN_SANITIZE=ON \
    -DORLUN_GUI=OFF -DORLUN_BENCH=OFF -DORLUN_WERROR="$([ "${CI:-}" = true ] && echo ON || echo OFF)"
fi
cmake --build build-sanitize -j "$(nproc)" --target core_tests allocation_tests
cd build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$(nproc)" --timeout 600
