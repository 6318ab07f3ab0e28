#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine, as CI runs it: installs the
# dependencies, checks the formatting, builds with warnings as errors and runs every
# test, then builds again with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the suite once more (without the 4 GiB archive test); as root, it also builds the Debian
# package and installs, uses and removes it on this machine; last, it cross-builds the Windows
# program (scripts/build-windows.sh: MinGW-w64, dist/ with every DLL) and runs its tests under
# Wine (scripts/test-windows.sh) when a MinGW prefix is installed or a packed one is found
# (scripts/windows/mingw-prefix.sh), else it says the Windows stage is skipped; with
# KELMOR_REQUIRE_WINDOWS=1 (CI) that skip is a failure. One private MariaDB server on a free loopback port serves
# every run; it is stopped and removed at the end, also when a test fails or the run is
# interrupted.
#
#   scripts/test.sh [--quick] [CTEST ARGS...]
#
# --quick: only the normal build and its suite (no format check, no sanitizer run, no
# Debian package, no Windows build).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
hizli=0
ctest_args=()
for a in "$@"; do
  case "$a" in
  --quick) hizli=1 ;;
  *) ctest_args+=("$a") ;;
  esac
done

basla=$(date +%s)
asama() { echo; echo "==== $1 ($(($(date +%s) - basla)) s)"; }

if [ "$hizli" -eq 0 ] && [ "${KELMOR_REQUIRE_WINDOWS:-0}" = 1 ] && ! bash "$here/scripts/windows/mingw-prefix.sh" --check; then
  echo "==== Windows: no MinGW prefix, and this run requires the Windows stage (KELMOR_REQUIRE_WINDOWS=1)" >&2
  exit 1
fi
asama "dependencies"
bash "$here/scripts/install-deps.sh"

if [ "$hizli" -eq 0 ]; then
  asama "format check, and no product function over 100 lines nor file over 600"
  bash "$here/scripts/format.sh"
  bash "$here/scripts/lengths.sh" --check >/dev/null
fi

asama "build (warnings are errors)"
export BUILD_DIR=${BUILD_DIR:-$here/build}
KELMOR_CMAKE_ARGS="-DKELMOR_WERROR=ON" bash "$here/scripts/build.sh"

# shellcheck source=lib/gecici-sunucu.sh
source "$here/scripts/lib/gecici-sunucu.sh"
kelmor_gecici_sunucu "$(mktemp -d "${TMPDIR:-/tmp}/kelmor-test-db.XXXXXX")"
echo "test server: $KELMOR_TEST_HOST:$KELMOR_TEST_PORT"
export QT_QPA_PLATFORM=offscreen

asama "test suite"
(cd "$BUILD_DIR" && ctest --output-on-failure -j"$(nproc)" --timeout 900 "${ctest_args[@]}")

if [ "$hizli" -eq 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    asama "Debian package: build, install, back up as an ordinary user, remove"
    bash "$here/scripts/test-deb.sh" --host
  else
    asama "Debian package: NOT tested (installing a package needs root; run scripts/test-deb.sh as root)"
  fi
  asama "build with AddressSanitizer + UndefinedBehaviorSanitizer"
  asan=${ASAN_BUILD_DIR:-$here/build-asan}
  BUILD_DIR=$asan KELMOR_CMAKE_ARGS="-DKELMOR_SANITIZE=ON -DKELMOR_WERROR=ON" bash "$here/scripts/build.sh"
  asama "test suite under the sanitizers (without the 4 GiB test)"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  (cd "$asan" && ctest --output-on-failure -j"$(nproc)" --timeout 900 -LE big "${ctest_args[@]}")
  if bash "$here/scripts/windows/mingw-prefix.sh" --check; then
    asama "Windows: cross build and dist/"
    bash "$here/scripts/build-windows.sh"
    asama "Windows: the test programs under Wine"
    bash "$here/scripts/test-windows.sh" --no-build
  elif [ "${KELMOR_REQUIRE_WINDOWS:-0}" = 1 ]; then
    asama "Windows: FAILED (no MinGW prefix, and this run requires the Windows stage)"
    exit 1
  else
    asama "Windows: skipped (no MinGW prefix; scripts/build-windows.sh --prefix-from-source builds one in ~45 min)"
  fi
fi
asama "all passed"
