#!/usr/bin/env bash
# Installs the Debian package as an admin would and uses it as an ordinary user:
# "apt-get install ./kelmorbackup_<version>_amd64.deb", "KelmorBackup --version", a
# headless backup (and a failing one) from /usr/bin/KelmorBackup by a user whose settings
# live in ~/.config/KelmorBackup/ayarlar.ini, then "apt-get purge" again. The backups go
# to a throwaway MariaDB server on this machine's 127.0.0.1.
#
#   scripts/test-deb.sh [--chroot | --host] [PACKAGE.deb]
#
# --chroot (default): in a clean Debian 12 root made with debootstrap in a temporary
#   folder (needs the network and root; the root shares this machine's network, so the
#   server is reached on 127.0.0.1). Mirror: KELMOR_DEBIAN_MIRROR.
# --host: on this machine itself, with a temporary user; faster, for a CI machine that is
#   thrown away afterwards (the package and its dependencies are installed for real).
# Without PACKAGE.deb, scripts/build-deb.sh builds it first. Everything made is removed
# at the end, also after a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
kip=chroot
deb=
for a in "$@"; do
  case "$a" in
  --chroot) kip=chroot ;;
  --host) kip=host ;;
  *.deb) deb=$(cd "$(dirname "$a")" && pwd)/$(basename "$a") ;;
  *) echo "unknown argument: $a" >&2; exit 2 ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "run as root (installs a package, adds a user)" >&2; exit 1; }
basla=$(date +%s)
asama() { echo "==== $1 ($(($(date +%s) - basla)) s)"; }
hata() { echo "FAILED: $*" >&2; exit 1; }

bash "$here/scripts/install-deps.sh"
if [ -z "$deb" ]; then
  asama "building the package"
  deb=$(bash "$here/scripts/build-deb.sh" | tail -n 1)
fi
[ -f "$deb" ] || hata "no package: $deb"
paket=$(basename "$deb")
echo "package: $deb"

# ---- the server, and what runs at the end whatever happens ----
kok=
kullanici=kelmorpaket
ev=
kurulu=0          # this script installed the package on the host
kullanici_var=0   # this script added the user on the host
temizle() {
  set +e
  if [ "$kip" = chroot ] && [ -n "$kok" ]; then
    kelmor_kok_sil "$kok"
  elif [ "$kip" = host ]; then
    [ "$kullanici_var" -eq 1 ] && userdel -r "$kullanici" >/dev/null 2>&1
    [ -n "$ev" ] && rm -rf "$ev"
    [ "$kurulu" -eq 1 ] && dpkg -s kelmorbackup >/dev/null 2>&1 && apt-get purge -y -q kelmorbackup >/dev/null 2>&1
  fi
  _kelmor_gecici_sunucu_temizle
}
# shellcheck source=lib/gecici-sunucu.sh
source "$here/scripts/lib/gecici-sunucu.sh"
# shellcheck source=lib/test-ayarlari.sh
source "$here/scripts/lib/test-ayarlari.sh"
# shellcheck source=lib/debian-kok.sh
source "$here/scripts/lib/debian-kok.sh"
asama "starting a throwaway MariaDB server"
kelmor_gecici_sunucu "$(mktemp -d "${TMPDIR:-/tmp}/kelmor-deb-db.XXXXXX")"
trap temizle EXIT
db=kelmor_paket
MYSQL_PWD=$KELMOR_TEST_PASS mariadb --no-defaults --protocol=TCP -h"$KELMOR_TEST_HOST" -P"$KELMOR_TEST_PORT" \
  -u"$KELMOR_TEST_USER" -e "CREATE DATABASE $db; CREATE TABLE $db.musteri (id INT PRIMARY KEY, ad VARCHAR(40));
  INSERT INTO $db.musteri VALUES (1, 'Çağla'), (2, 'Ömer');"

# ---- where it runs: "calistir CMD..." runs as root there ----
if [ "$kip" = chroot ]; then
  asama "debootstrap: a clean Debian 12 root"
  kok=$(mktemp -d /var/tmp/kelmor-deb-root.XXXXXX)
  kelmor_kok_yap "$kok" || hata debootstrap
  cp "$deb" "$kok/tmp/$paket"
  calistir() { chroot "$kok" "$@"; }
  yol() { echo "$kok$1"; }
  calistir apt-get update -q >/dev/null
else
  cp "$deb" "/tmp/$paket"
  calistir() { "$@"; }
  yol() { echo "$1"; }
  dpkg -s kelmorbackup >/dev/null 2>&1 && hata "kelmorbackup is installed on this machine already"
  id "$kullanici" >/dev/null 2>&1 && hata "user $kullanici exists already"
  kurulu=1
fi

asama "apt-get install ./$paket"
calistir env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "/tmp/$paket" \
  </dev/null >/dev/null
[ "$kip" = host ] && rm -f "/tmp/$paket"
for f in /usr/bin/KelmorBackup /usr/share/applications/kelmorbackup.desktop \
  /usr/share/icons/hicolor/48x48/apps/kelmorbackup.png /usr/share/icons/hicolor/256x256/apps/kelmorbackup.png \
  /usr/share/man/man1/KelmorBackup.1.gz /usr/share/man/tr/man1/KelmorBackup.1.gz; do
  [ -f "$(yol "$f")" ] || hata "not installed: $f"
done
surum=$(calistir KelmorBackup --version)
echo "$surum"
[ "$surum" = "KelmorBackup $(dpkg-deb --field "$deb" Version)" ] || hata "--version: $surum"

asama "an ordinary user with settings in ~/.config/KelmorBackup"
if [ "$kip" = chroot ]; then
  ev=/home/$kullanici
  calistir useradd -m -d "$ev" -s /bin/sh "$kullanici"
else
  ev=$(mktemp -d /tmp/kelmor-deb-home.XXXXXX)
  useradd -M -d "$ev" -s /bin/sh "$kullanici"
  kullanici_var=1
  chown "$kullanici:" "$ev"
fi
ayarlar=$(yol "$ev/.config/KelmorBackup")
mkdir -p "$ayarlar"
# "~/" stays as it is: the program expands it to the user's home folder.
# shellcheck disable=SC2088
kelmor_ayar_yaz "$ayarlar/ayarlar.ini" "~/KelmorYedek" 1
chmod 700 "$(yol "$ev/.config")" "$ayarlar"
chmod 600 "$ayarlar/ayarlar.ini"
calistir chown -R "$kullanici:" "$ev/.config"
ini_once=$(sha256sum <"$ayarlar/ayarlar.ini")
kullanici_olarak() { calistir runuser -u "$kullanici" -- env -i HOME="$ev" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }

kullanici_olarak KelmorBackup --help | grep -F "Ayarlar:  $ev/.config/KelmorBackup/ayarlar.ini" >/dev/null ||
  hata "--help does not name the user's settings"

asama "headless backup from /usr/bin/KelmorBackup"
set +e
kullanici_olarak KelmorBackup /yedek "$db" >"$(yol /tmp/kelmor.out)" 2>"$(yol /tmp/kelmor.err)"
kod=$?
set -e
[ "$kod" -eq 0 ] || { cat "$(yol /tmp/kelmor.err)" >&2; hata "exit code $kod"; }
if [ -s "$(yol /tmp/kelmor.out)" ] || [ -s "$(yol /tmp/kelmor.err)" ]; then hata "a good run printed something"; fi
yedek=$(find "$(yol "$ev/KelmorYedek")" -name "${db}_tam_*.zip" -print -quit)
[ -n "$yedek" ] || hata "no backup in ~/KelmorYedek"
unzip -p "$yedek" | grep -F "INSERT INTO \`musteri\`" >/dev/null || hata "the backup holds no rows"
log=$(yol "$ev/.local/state/KelmorBackup/kelmor_debug.log")
grep -F "Ayar dosyasi: $ev/.config/KelmorBackup/ayarlar.ini" "$log" >/dev/null || hata "log: settings line"
grep -F "BASSIZ YEDEK OK: " "$log" >/dev/null || hata "log: no OK line"
[ "$(sha256sum <"$ayarlar/ayarlar.ini")" = "$ini_once" ] || hata "the headless run wrote the settings"
[ -z "$(find "$(yol /usr/bin)" -maxdepth 1 \( -name ayarlar.ini -o -name 'kelmor_debug*' \))" ] ||
  hata "something was written beside /usr/bin/KelmorBackup"
echo "backup: ${yedek#"$kok"}"

asama "a failing backup reaches standard error"
set +e
kullanici_olarak KelmorBackup /yedek kelmor_paket_yok 2>"$(yol /tmp/kelmor.err)"
kod=$?
set -e
[ "$kod" -eq 1 ] || hata "a failed backup gave exit code $kod"
# The exit code, and why: the dump tool's own line about the missing database.
grep -x "BASSIZ YEDEK HATA: Dump basarisiz (cikis kodu: 2): .*Unknown database 'kelmor_paket_yok'.*" \
  "$(yol /tmp/kelmor.err)" >/dev/null ||
  hata "standard error: $(cat "$(yol /tmp/kelmor.err)")"
rm -f "$(yol /tmp/kelmor.out)" "$(yol /tmp/kelmor.err)"

asama "apt-get purge kelmorbackup"
calistir env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q kelmorbackup </dev/null >/dev/null
[ ! -e "$(yol /usr/bin/KelmorBackup)" ] || hata "/usr/bin/KelmorBackup is still there"
asama "package test passed ($kip)"
