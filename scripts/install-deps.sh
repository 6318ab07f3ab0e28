#!/usr/bin/env bash
# Installs everything the build, the tests and the sample server need (Debian 12).
# Safe to run again: apt-get skips what is already there.
#
#   scripts/install-deps.sh [--windows]
#
# --windows: also what the Windows cross build and its tests need (scripts/build-windows.sh,
# scripts/test-windows.sh): MinGW-w64, Wine, what the MinGW prefix and ISA-L are
# made with, and what reads the windows back from a virtual display (xdotool, ImageMagick, tesseract).
set -euo pipefail
windows=0
for a in "$@"; do
  case "$a" in
  --windows) windows=1 ;;
  *)
    echo "usage: $0 [--windows]" >&2
    exit 2
    ;;
  esac
done
pkgs=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libpcre2-dev libmariadb-dev libisal-dev libcurl4-openssl-dev python3
  qt6-translations-l10n qt6-qpa-plugins
  mariadb-server mariadb-client
  unzip zip pigz isal p7zip-full xvfb xauth fonts-dejavu-core dbus
  clang libclang-rt-14-dev clang-format strace universal-ctags
  dpkg-dev debootstrap file perl systemd
)
if [ "$windows" -eq 1 ]; then
  pkgs+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 libz-mingw-w64-dev wine64 zstd xz-utils yasm)
  # The setup program (makensis).
  pkgs+=(nsis)
  # The windows under Wine on a virtual display, read back from the screen: key presses and
  # clicks, screenshots and OCR.
  pkgs+=(xdotool imagemagick tesseract-ocr tesseract-ocr-eng)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# The server package must not start a system service for us; our scripts start their own.
if [ ! -e /usr/sbin/policy-rc.d ] && [ -z "$SUDO" ]; then
  printf '#!/bin/sh\nexit 101\n' > /usr/sbin/policy-rc.d && chmod +x /usr/sbin/policy-rc.d
  trap 'rm -f /usr/sbin/policy-rc.d' EXIT
fi
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
