#!/usr/bin/env bash
# Checks that every C++ file is formatted by .clang-format (Debian 12's clang-format 14);
# with --fix, formats them in place. Prints the files that differ and exits 1 when any do.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cf=${CLANG_FORMAT:-clang-format}
command -v "$cf" >/dev/null || { echo "missing: $cf (scripts/install-deps.sh installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$cf" -i "${files[@]}"
  exit 0
fi
bad=0
for f in "${files[@]}"; do
  if ! "$cf" "$f" | cmp -s - "$f"; then
    echo "not formatted: $f"
    bad=1
  fi
done
[ "$bad" -eq 0 ] && echo "format: ${#files[@]} files as .clang-format says"
exit "$bad"
