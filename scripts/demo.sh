#!/usr/bin/env bash
# The main job on the embedded defaults, from a fresh Debian 12 machine:
# installs dependencies, builds, starts a local MariaDB on 127.0.0.1:3307 with
# the program's default login (root / vabnek407), creates a small sample database
# "kelmor_ornek" and takes a headless backup of it with default settings.
# Running it again reuses the server and the data. KELMOR_DEMO_PORT picks another port
# (the program's settings beside the executable then name it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
export BUILD_DIR=${BUILD_DIR:-$here/build}
bash "$here/scripts/build.sh"

srv="$here/.kelmor-demo"
port=${KELMOR_DEMO_PORT:-3307}
sifre=vabnek407
dinliyor() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# The demo logs in as root and creates its sample database: only ever on the server it
# started itself, never on one that merely answers on the port.
bizim_pid() { # the pid of a server running on the demo's data folder, if any
  local p
  for p in /proc/[0-9]*; do
    grep -qxE 'mariadbd|mysqld' "$p/comm" 2>/dev/null || continue
    tr '\0' '\n' <"$p/cmdline" 2>/dev/null | grep -qxF -- "--datadir=$srv/data" && { echo "${p#/proc/}"; return 0; }
  done
  return 1
}
if pid=$(bizim_pid); then
  if [ ! -d "$srv/data/mysql" ] || ! tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF -- "--port=$port"; then
    # Left from an earlier try: its data folder is gone, or it listens on another port.
    echo "stopping the demo's earlier server (pid $pid)"
    kill "$pid"
    for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  fi
fi
if ! bizim_pid >/dev/null && dinliyor "$port"; then
  echo "demo: another server already listens on 127.0.0.1:$port (not the demo's own, in $srv)." >&2
  echo "demo: stop that server, or run the demo on another port: KELMOR_DEMO_PORT=3308 bash scripts/demo.sh" >&2
  exit 1
fi
bash "$here/scripts/mariadb-server.sh" start "$srv" "$port" "$sifre" >/dev/null
echo "MariaDB: 127.0.0.1:$port (data in $srv)"

exe="$BUILD_DIR/app/KelmorBackup"
ayar="$(dirname "$exe")/ayarlar.ini"
# The program's defaults name port 3307; on another port (or when an earlier demo left
# settings beside the program) the settings file points it at the demo's server.
if [ "$port" != 3307 ] || [ -f "$ayar" ]; then
  # shellcheck source=lib/test-ayarlari.sh
  source "$here/scripts/lib/test-ayarlari.sh"
  # "~/" stays as it is: the program expands it to the user's home folder.
  # shellcheck disable=SC2088
  KELMOR_TEST_HOST=127.0.0.1 KELMOR_TEST_PORT=$port KELMOR_TEST_USER=root KELMOR_TEST_PASS=$sifre \
    kelmor_ayar_yaz "$ayar" "~/KelmorYedek" 1
fi

MYSQL_PWD=$sifre mariadb --no-defaults --protocol=TCP -h127.0.0.1 -P"$port" -uroot <<'SQL'
CREATE DATABASE IF NOT EXISTS kelmor_ornek CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;
USE kelmor_ornek;
CREATE TABLE IF NOT EXISTS musteri (
  id INT PRIMARY KEY AUTO_INCREMENT,
  ad VARCHAR(100) NOT NULL,
  sehir VARCHAR(50),
  kayit DATETIME DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS siparis (
  id INT PRIMARY KEY AUTO_INCREMENT,
  musteri_id INT NOT NULL,
  tutar DECIMAL(10,2) NOT NULL,
  aciklama TEXT,
  FOREIGN KEY (musteri_id) REFERENCES musteri(id)
);
INSERT INTO musteri (id, ad, sehir) VALUES
  (1, 'Ayşe Yılmaz', 'İzmir'), (2, 'Çağrı Öztürk', 'Şanlıurfa'), (3, 'Gülşen Işık', 'Muğla')
  ON DUPLICATE KEY UPDATE ad = VALUES(ad);
INSERT INTO siparis (id, musteri_id, tutar, aciklama) VALUES
  (1, 1, 149.90, 'Çay ve şeker'), (2, 2, 1200.00, 'Ölçü aleti'), (3, 3, 35.50, 'Kağıt')
  ON DUPLICATE KEY UPDATE tutar = VALUES(tutar);
CREATE OR REPLACE VIEW siparis_ozet AS
  SELECT m.ad, SUM(s.tutar) AS toplam FROM musteri m JOIN siparis s ON s.musteri_id = m.id GROUP BY m.ad;
SQL

set +e
"$exe" /yedek kelmor_ornek
kod=$?
set -e
log="$(dirname "$exe")/kelmor_debug.log"
echo "exit code: $kod  (log: $log)"
grep -E 'BASSIZ YEDEK (OK|HATA)' "$log" | tail -n 1
exit $kod
