#!/usr/bin/env bash
# Makes packaging/simgeler/ (icon theme PNGs in several sizes and the Windows .ico) from
# packaging/kelmorbackup.png. Run it again after changing the master icon and commit the result.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046
g++ -std=c++17 -fPIC -O1 -o "$tmp/SimgeUret" "$here/scripts/simgeler/SimgeUret.cpp" $(pkg-config --cflags --libs Qt6Gui)
rm -rf "$here/packaging/simgeler"
QT_QPA_PLATFORM=offscreen "$tmp/SimgeUret" "$here/packaging/kelmorbackup.png" "$here/packaging/simgeler"
find "$here/packaging/simgeler" -type f | sort
