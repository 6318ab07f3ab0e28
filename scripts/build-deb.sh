#!/usr/bin/env bash
# Builds the Debian package kelmorbackup_<version>_amd64.deb: a Release build of its own
# in ${DEB_BUILD_DIR:-build-deb}, installed under /usr, without the test programs, packed
# by CPack (Depends from dpkg-shlibdeps plus the tools, the display plugins and Qt's
# Turkish texts). Prints the package's path as its last line.
#
#   scripts/build-deb.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${DEB_BUILD_DIR:-$here/build-deb}

bash "$here/scripts/install-deps.sh" >&2
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] && gen=()
cmake -S "$here" -B "$build" "${gen[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DKELMOR_TESTS=OFF -DKELMOR_WERROR=ON >&2
cmake --build "$build" -j"$(nproc)" >&2
rm -f "$build"/kelmorbackup_*.deb
(cd "$build" && cpack -G DEB) >&2
deb=$(find "$build" -maxdepth 1 -name 'kelmorbackup_*.deb' -print -quit)
[ -n "$deb" ] || { echo "no package was made" >&2; exit 1; }
dpkg-deb --field "$deb" Package Version Architecture Depends >&2
echo "$deb"
