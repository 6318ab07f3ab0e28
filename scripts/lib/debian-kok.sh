# Sourced by scripts that try the project in a clean Debian 12 root (root only).
#
#   kelmor_kok_yap DIR     debootstrap --variant=minbase bookworm into DIR (mirror:
#                          KELMOR_DEBIAN_MIRROR), with /proc, /sys, /dev, /dev/pts and
#                          /dev/shm mounted, the machine's resolv.conf, a hosts file as an
#                          installed system has, and no service of
#                          any package allowed to start inside
#   kelmor_kok_sil DIR     unmounts all that and removes DIR
# The root shares this machine's network: a server started inside is on its 127.0.0.1.
kelmor_kok_yap() {
  local kok=$1
  mkdir -p "$kok"
  chmod 755 "$kok" # it is the root folder inside: everybody must get through it
  debootstrap --variant=minbase bookworm "$kok" "${KELMOR_DEBIAN_MIRROR:-http://deb.debian.org/debian}" \
    >"$kok.debootstrap.log" 2>&1 || {
    tail -n 30 "$kok.debootstrap.log" >&2
    rm -f "$kok.debootstrap.log"
    return 1
  }
  rm -f "$kok.debootstrap.log"
  mount -t proc proc "$kok/proc"
  mount -t sysfs sysfs "$kok/sys"
  mount --bind /dev "$kok/dev"
  mount --bind /dev/pts "$kok/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$kok/dev/shm"
  cp /etc/resolv.conf "$kok/etc/resolv.conf"
  # debootstrap writes no hosts file; an installed system has one, and "localhost" needs it.
  printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$kok/etc/hosts"
  printf '#!/bin/sh\nexit 101\n' >"$kok/usr/sbin/policy-rc.d"
  chmod +x "$kok/usr/sbin/policy-rc.d"
}

kelmor_kok_sil() {
  local kok=$1 m
  [ -n "$kok" ] && [ -d "$kok" ] || return 0
  for m in dev/shm dev/pts dev sys proc; do mountpoint -q "$kok/$m" && umount -l "$kok/$m"; done
  rm -rf --one-file-system "$kok"
}
