#!/usr/bin/env bash
# Configures and builds into ${BUILD_DIR:-build}. Extra CMake settings come from
# KELMOR_CMAKE_ARGS (for example "-DKELMOR_WERROR=ON"); they stay in the build's cache.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
read -r -a ekler <<<"${KELMOR_CMAKE_ARGS:-}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${ekler[@]}"
elif [ ${#ekler[@]} -gt 0 ]; then
  cmake -S "$here" -B "$build" "${ekler[@]}" >/dev/null
fi
cmake --build "$build" -j"$(nproc)"
