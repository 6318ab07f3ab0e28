#!/usr/bin/env bash
# The longest functions and files of the program's own code (not tests, bench or
# packaging), as CONTRIBUTING.md measures them: a function from the line ctags gives
# for its start to the line of its end (universal-ctags, --fields=+ne), both counted;
# a file by its lines. With --check it fails when a function is over 100 lines or a
# file over 600.
#
#   bash scripts/lengths.sh [--check] [N]   the N longest of each (10)
set -euo pipefail
cd "$(dirname "$0")/.."
kontrol=0
if [ "${1:-}" = "--check" ]; then
  kontrol=1
  shift
fi
n=${1:-10}
klasorler=(app backup core db notify platform restore script tools ui zip)
fonksiyonlar=$(ctags --fields=+ne --kinds-C++=f -x --_xformat='%{end} %{line} %F:%N' -R "${klasorler[@]}" |
  awk '$1 != "" && $1 >= $2 {print $1 - $2 + 1, $3}' | sort -rn)
dosyalar=$(git ls-files "${klasorler[@]}" | grep -E '\.(cpp|h)$' | xargs wc -l | grep -v ' total$' | sort -rn)
echo "functions (lines):"
head -n "$n" <<<"$fonksiyonlar"
echo "files (lines):"
head -n "$n" <<<"$dosyalar"
if [ "$kontrol" -eq 1 ]; then
  uzun=$(awk '$1 > 100' <<<"$fonksiyonlar"; awk '$1 > 600' <<<"$dosyalar")
  if [ -n "$uzun" ]; then
    echo "over the limits:" >&2
    echo "$uzun" >&2
    exit 1
  fi
fi
