#!/usr/bin/env bash
# Runs the README's two commands as a new user would: in a minimal Debian 12 root
# (debootstrap --variant=minbase, then only git and ca-certificates), a clone of this
# repository's HEAD with nothing beside it, "bash scripts/demo.sh" and then
# "bash scripts/test.sh", as root, with no standard input. Prints each command's time.
#
#   scripts/test-fresh-root.sh [--prefix-tar FILE] [--keep]
#
# --prefix-tar FILE: afterwards, the test command once more with KELMOR_MINGW_PREFIX_TAR
#   naming a copy of that packed MinGW prefix inside the root, so the Windows stage runs.
#   Without it the Windows stage must say it is skipped.
# --keep: leave the root in place (its path is printed) instead of removing it.
# Root only; needs the network for Debian's packages (mirror: KELMOR_DEBIAN_MIRROR).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tar=
birak=0
while [ $# -gt 0 ]; do
  case "$1" in
  --prefix-tar) tar=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift ;;
  --keep) birak=1 ;;
  *) echo "usage: $0 [--prefix-tar FILE] [--keep]" >&2; exit 2 ;;
  esac
  shift
done
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap, chroot)" >&2; exit 1; }
[ -z "$tar" ] || [ -f "$tar" ] || { echo "no such file: $tar" >&2; exit 2; }
command -v debootstrap >/dev/null || bash "$here/scripts/install-deps.sh"
# shellcheck source=lib/debian-kok.sh
source "$here/scripts/lib/debian-kok.sh"

basla=$(date +%s)
asama() { echo "#### $1 ($(($(date +%s) - basla)) s)"; }
kok=$(mktemp -d /var/tmp/kelmor-fresh-root.XXXXXX)
depo=/root/kelmor
temizle() {
  set +e
  # The demo's server is the one thing the commands leave running, by design.
  [ -d "$kok$depo/.kelmor-demo" ] && chroot "$kok" bash "$depo/scripts/mariadb-server.sh" stop "$depo/.kelmor-demo"
  if [ "$birak" -eq 1 ]; then
    echo "root kept: $kok"
  else
    kelmor_kok_sil "$kok"
  fi
}
trap temizle EXIT

asama "debootstrap --variant=minbase bookworm: $kok"
kelmor_kok_yap "$kok"
icinde() { chroot "$kok" env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" </dev/null; }
icinde apt-get update -q >/dev/null
icinde env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends git ca-certificates >/dev/null
git clone -q "$here" "$kok$depo"

sureler=()
calistir() { # NAME COMMAND...: runs it in the clone, keeps its output and its time
  local ad=$1 once kod
  shift
  asama "$ad"
  once=$(date +%s)
  set +e
  icinde bash -c "cd $depo && $*" 2>&1 | tee "$kok.$ad.log"
  kod=${PIPESTATUS[0]}
  set -e
  sureler+=("$ad: exit $kod in $(($(date +%s) - once)) s")
  [ "$kod" -eq 0 ] || { printf '%s\n' "${sureler[@]}"; echo "FAILED: $ad (log: $kok.$ad.log)" >&2; exit 1; }
}
calistir demo "bash scripts/demo.sh"
calistir test "bash scripts/test.sh"
grep -q '^==== Windows: skipped' "$kok.test.log" || { echo "FAILED: the Windows stage did not say it was skipped" >&2; exit 1; }
if [ -n "$tar" ]; then
  cp "$tar" "$kok/root/mingw-prefix.tar.zst"
  calistir test-windows "KELMOR_MINGW_PREFIX_TAR=/root/mingw-prefix.tar.zst bash scripts/test.sh"
  grep -q '^==== Windows: the test programs under Wine' "$kok.test-windows.log" ||
    { echo "FAILED: the Windows stage did not run" >&2; exit 1; }
fi
rm -f "$kok".*.log
asama "passed"
printf '%s\n' "${sureler[@]}"
