#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (into ${FUZZ_BUILD_DIR:-build-fuzz}) and runs
# each for a while, starting from the kept inputs in tests/fuzz/corpus/<target>.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default 600 s each; targets ayarlar betik zip arsiv)
#
# New inputs go to <build>/korpus/<target>, faults to <build>/bulgular/<target>/
# (crash-*, leak-*, timeout-*). A fault found is mended, then its input is copied into
# tests/fuzz/corpus/<target>/ so that every test run replays it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sure=${1:-600}
shift || true
hedefler=("$@")
[ ${#hedefler[@]} -gt 0 ] || hedefler=(ayarlar betik zip arsiv)
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
command -v clang++ >/dev/null || { echo "missing: clang++ (scripts/install-deps.sh installs it)" >&2; exit 1; }

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMOR_FUZZ=ON >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target "${hedefler[@]/#/fuzz_}"

sonuc=0
for h in "${hedefler[@]}"; do
  korpus="$build/korpus/$h"
  bulgu="$build/bulgular/$h"
  mkdir -p "$korpus" "$bulgu"
  echo "== fuzz_$h: ${sure} s"
  set +e
  "$build/tests/fuzz/fuzz_$h" -max_total_time="$sure" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$bulgu/" "$korpus" "$here/tests/fuzz/corpus/$h" 2>"$build/fuzz_$h.log"
  kod=$?
  set -e
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+ +DONE)' "$build/fuzz_$h.log" || true
  n=$(find "$bulgu" -type f | wc -l)
  echo "   exit $kod, $(find "$korpus" -type f | wc -l) inputs in $korpus, $n faults in $bulgu"
  [ "$kod" -eq 0 ] && [ "$n" -eq 0 ] || sonuc=1
done
exit $sonuc
