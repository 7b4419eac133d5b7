#!/usr/bin/env bash
# Configures and builds everything into build/. Under CI, warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
if command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
werror=OFF
if [ "${CI:-}" = true ]; then
  werror=ON
fi
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLUN_WERROR="$werror"
fi
cmake --build build -j "$(nproc)"
