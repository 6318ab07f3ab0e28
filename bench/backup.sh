#!/usr/bin/env bash
# Backup benchmark: what the program costs on top of the dump tool, and how its
# ZIP packing compares with zip, pigz and igzip on the same dump.
#
#   bench/backup.sh [SIZE_MB] [RUNS]
#
# SIZE_MB  approximate size of the dump to build (default 500)
# RUNS     timed runs of each dump variant, taken in turns; the best one counts (default 2)
#
# Starts a private MariaDB server of its own (scripts/mariadb-server.sh), fills a
# sample database, then prints side by side:
#   - bare "mariadb-dump ... > f.sql" vs "KelmorBackup /yedek" with ZipYap=0
#     (same options, same server; goal: at most 1.03x)
#   - what making the backup durable costs: the program's fsync of the .sql and its
#     folder (from its log) next to "sync FILE" of the bare dump's file
#   - a whole backup with ZipYap=1 (packed while the dump runs) vs the bare dump
#     (goal: at most 1.25x), its archive tested with unzip -t and compared with the dump
#   - our packing of one finished .sql (ISA-L deflate + read-back check, through
#     bench/kelmor_zip_paketle) vs zip -6, pigz -6 and igzip -1 on the same file, each
#     ISA-L level with its own time and size, and the goal: at most 0.2x zip -6's time
#     with an archive no bigger than zip -6's
#   - a backup that fails (a database that does not exist) and one stopped with
#     SIGTERM while the dump runs: neither may leave an archive (or a part of one)
# Uses ${BUILD_DIR:-build}/app/KelmorBackup and bench/kelmor_zip_paketle (built when
# missing). Everything it makes lives in one temporary folder that is removed at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-500}
runs=${2:-2}
build=${BUILD_DIR:-$here/build}

# shellcheck source=ortak.sh
source "$here/bench/ortak.sh"
kelmor_bench_hazirla kelmor-bench kelmor_zip_paketle -- zip pigz igzip /usr/bin/time
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }'; }

# The client reads its credentials from an option file, as the program's own runs do.
cnf="$work/client.cnf"
kelmor_client_cnf "$cnf"
sql() { mariadb --defaults-extra-file="$cnf" "$@"; }

# ---- sample data: about 220 bytes of dump per row, Turkish text, some variety ----
db=bench_db
rows=$(awk -v m="$size_mb" 'BEGIN { printf "%d", m * 1048576 / 220 }')
batch=200000
echo "building $db: ~${size_mb} MB, $rows rows ..."
t0=$(now)
sql -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db CHARACTER SET utf8mb4;
  CREATE TABLE $db.musteri (id BIGINT PRIMARY KEY, ad VARCHAR(60), sehir VARCHAR(30), bakiye DECIMAL(12,2),
    notlar TEXT, kayit DATETIME) ENGINE=InnoDB;"
done_rows=0
while [ "$done_rows" -lt "$rows" ]; do
  n=$((rows - done_rows < batch ? rows - done_rows : batch))
  sql "$db" -e "INSERT INTO musteri SELECT seq + $done_rows, CONCAT('Müşteri ', seq + $done_rows),
      ELT(1 + (seq % 6), 'İstanbul', 'Ankara', 'İzmir', 'Iğdır', 'Muş', 'Çanakkale'),
      ((seq * 7919) % 1000000) / 100,
      CONCAT(MD5(seq + $done_rows), ' ', REPEAT('ığüşöç ', 1 + seq % 10), SHA1(seq)),
      '2020-01-01' + INTERVAL (seq + $done_rows) MINUTE
    FROM seq_1_to_$n;"
  done_rows=$((done_rows + n))
done
t1=$(now)
echo "  built in $(secs "$t0" "$t1") s"

# ---- the program next to its settings; ZipYap=0 so it only dumps ----
exe_dir="$work/exe"
mkdir -p "$exe_dir" "$work/yedek" "$work/tmp"
cp "$build/app/KelmorBackup" "$exe_dir/"
# write_ini ZIPYAP [DOGRULAMA]: the proof after each backup, 1 (the archive check) unless told
write_ini() {
  kelmor_ayar_yaz "$exe_dir/ayarlar.ini" "$work/yedek" "$1"
  echo "Dogrulama=${2:-1}" >>"$exe_dir/ayarlar.ini"
}
write_ini 0
opts=(--single-transaction --quick --no-create-db --default-character-set=utf8mb4 --set-charset
  --routines --triggers --events)

# Log time stamps (hh:mm:ss.zzz) in milliseconds, for the first line matching a pattern.
ms_of() { awk -F' [|] ' -v pat="$1" '$0 ~ pat { split($1, t, "[:.]"); print ((t[1] * 60 + t[2]) * 60 + t[3]) * 1000 + t[4]; exit }' "$exe_dir/kelmor_debug.log"; }
ms_diff() { awk -v a="$1" -v b="$2" 'BEGIN { d = b - a; if (d < 0) d += 86400000; printf "%.2f", d / 1000 }'; }
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
minimum() { tr ' ' '\n' | grep -v '^$' | sort -g | head -1; }

bare_t="" ours_t="" zip_t="" zip0_t="" pair_t="" own_t="" flush_t="" bsync_t="" rss_ours=0 rss_zip=0 bare_size=0 ours_size=0
whole_zip_s="" dump_in_zip_s="" inrun_zip_s="" sqlgone_zip_s="" proof_zip_s=""
sqlfile="$work/dump.sql"
zipfile="$work/dump.zip"
run_bare() {
  rm -f "$work/bare.sql"
  sync
  local a b
  a=$(now)
  mariadb-dump --defaults-extra-file="$cnf" "${opts[@]}" "$db" >"$work/bare.sql"
  b=$(now)
  t_bare=$(secs "$a" "$b")
  # What durability would cost the bare dump (not counted in its time above).
  a=$(now)
  sync "$work/bare.sql"
  b=$(now)
  t_bsync=$(secs "$a" "$b")
  bare_size=$(fsize "$work/bare.sql")
  rm -f "$work/bare.sql"
}
run_ours() {
  write_ini 0
  rm -f "$work"/yedek/*
  sync
  local a b tool
  a=$(now)
  TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$work/rss" \
    "$exe_dir/KelmorBackup" /yedek "$db" || { echo "KelmorBackup failed:"; tail -5 "$exe_dir/kelmor_debug.log"; exit 1; }
  b=$(now)
  t_ours=$(secs "$a" "$b")
  # What the program spends outside the dump tool: the whole run minus the tool's run.
  tool=$(ms_diff "$(ms_of '[|] Komut: ')" "$(ms_of 'Process bitti')")
  own=$(awk -v a="$t_ours" -v b="$tool" 'BEGIN { printf "%.2f", a - b }')
  # After the tool: judging its output and flushing the .sql and its folder to disk.
  flush=$(ms_diff "$(ms_of 'Process bitti')" "$(ms_of 'YedekAl BASARILI')")
  rss_ours=$(cat "$work/rss")
  ours_size=$(fsize "$work"/yedek/*.sql)
  mv "$work"/yedek/*.sql "$sqlfile"
}
# A whole backup with packing (ZipYap=1): the log lines around the tool and packing split it.
run_zip() {
  write_ini 1
  rm -f "$work"/yedek/*
  sync
  local a b
  a=$(now)
  TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$work/rss_zip" \
    "$exe_dir/KelmorBackup" /yedek "$db" >/dev/null || { echo "KelmorBackup failed:"; tail -5 "$exe_dir/kelmor_debug.log"; exit 1; }
  b=$(now)
  t_zip=$(secs "$a" "$b")
  rss_zip=$(cat "$work/rss_zip")
  if [ -z "$whole_zip_s" ] || awk -v a="$t_zip" -v b="$whole_zip_s" 'BEGIN { exit !(a < b) }'; then
    whole_zip_s=$t_zip
    dump_in_zip_s=$(ms_diff "$(ms_of '[|] Komut: ')" "$(ms_of 'Process bitti')")
    inrun_zip_s=$(ms_diff "$(ms_of 'Process bitti')" "$(ms_of '[|] .yedek.   ZIP tamam')")
    sqlgone_zip_s=$(ms_diff "$(ms_of '[|] .yedek.   ZIP tamam')" "$(ms_of 'YedekAl BASARILI')")
    proof_zip_s=$(ms_diff "$(ms_of 'YedekAl BASARILI')" "$(ms_of 'BASSIZ YEDEK OK')")
  fi
  mv "$work"/yedek/*.zip "$zipfile"
}
# The same without the proof: packing then inflates what it reads back, the one full
# check of the archive (ZipYap=1, Dogrulama=0).
run_zip_noproof() {
  write_ini 1 0
  rm -f "$work"/yedek/*
  sync
  local a b
  a=$(now)
  TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen \
    "$exe_dir/KelmorBackup" /yedek "$db" >/dev/null || { echo "KelmorBackup failed:"; tail -5 "$exe_dir/kelmor_debug.log"; exit 1; }
  b=$(now)
  t_zip0=$(secs "$a" "$b")
  rm -f "$work"/yedek/*
}
for r in $(seq 1 "$runs"); do
  # Take turns at going first, so that none always meets a warmer cache or a busier machine.
  case $((r % 3)) in
  1) run_bare; run_ours; run_zip; run_zip_noproof ;;
  2) run_ours; run_zip; run_zip_noproof; run_bare ;;
  0) run_zip_noproof; run_zip; run_bare; run_ours ;;
  esac
  bare_t="$bare_t $t_bare" ours_t="$ours_t $t_ours" zip_t="$zip_t $t_zip" own_t="$own_t $own" flush_t="$flush_t $flush"
  zip0_t="$zip0_t $t_zip0"
  # Against the bare dump of the same run: what the machine's load does to both cancels out.
  pair_t="$pair_t $(ratio "$t_zip" "$t_bare")"
  bsync_t="$bsync_t $t_bsync"
  echo "  run $r: bare $t_bare s (+ sync $t_bsync s), ours $t_ours s (of which outside the dump tool: $own s," \
    "flushing to disk: $flush s), ours with ZIP $t_zip s (without the proof: $t_zip0 s)"
done
best_bare=$(echo "$bare_t" | minimum) best_ours=$(echo "$ours_t" | minimum)
med_bare=$(echo "$bare_t" | median) med_ours=$(echo "$ours_t" | median) med_own=$(echo "$own_t" | median)
med_flush=$(echo "$flush_t" | median) med_bsync=$(echo "$bsync_t" | median) med_zip=$(echo "$zip_t" | median)
best_zip0=$(echo "$zip0_t" | minimum) med_zip0=$(echo "$zip0_t" | median)
med_pair=$(echo "$pair_t" | median)
unzip_t=$(unzip -tq "$zipfile" 2>&1 | tail -1)
# The archive holds the same dump as the program's unpacked one, apart from the time
# stamps in the tool's closing comment.
same_dump=$( (unzip -p "$zipfile" | grep -v '^-- Dump completed' | md5sum;
  grep -v '^-- Dump completed' "$sqlfile" | md5sum) | uniq | wc -l)
rm -f "$zipfile"

# ---- failed and stopped backups with packing leave no archive ----
write_ini 1
rm -f "$work"/yedek/*
TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen "$exe_dir/KelmorBackup" /yedek bench_yok_db >/dev/null 2>&1 &&
  { echo "a backup of a database that does not exist succeeded"; exit 1; }
failed_left=$(ls -A "$work/yedek" | wc -l)
TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen "$exe_dir/KelmorBackup" /yedek "$db" >/dev/null 2>&1 &
pid=$!
# Stopped once its dump has grown for a while (a small dump may be done before that).
for _ in $(seq 30); do
  [ -n "$(find "$work/yedek" -name '*.sql' -size +1M 2>/dev/null)" ] && break
  sleep 0.1
done
sleep 1
if kill -TERM "$pid" 2>/dev/null; then
  wait "$pid" && { echo "a stopped backup reported success"; exit 1; }
  stopped_line=$(grep -o 'Durdurma sinyali alindi: [A-Z]*' "$exe_dir/kelmor_debug.log" | head -1)
else
  wait "$pid" || true
  stopped_line="not tried: the backup ended before the signal (the dump is too small)"
fi
stopped_left=$(ls -A "$work/yedek" | wc -l)
case "$stopped_line" in "not tried"*) stopped_left=- ;; esac
rm -f "$work"/yedek/*

# ---- packing the same finished .sql: ours, each ISA-L level, zip -6, pigz -6, igzip -1 ----
sql_size=$(fsize "$sqlfile")
pct() { awk -v a="$1" -v b="$sql_size" 'BEGIN { printf "%.1f", 100 * a / b }'; }
# One timed run: seconds in $t_s, the size of OUT in $t_size; OUT is removed afterwards.
timed() {
  local out=$1 a b
  shift
  rm -f "$out"
  sync
  a=$(now)
  "$@"
  b=$(now)
  t_s=$(secs "$a" "$b")
  t_size=$(fsize "$out")
  rm -f "$out"
}
# The machine is shared, so single runs wander: every contender runs once per round,
# $runs rounds, and its best round counts.
best() { echo "${1:-} $2" | minimum; }
packer="$build/bench/kelmor_zip_paketle"
cat "$sqlfile" >/dev/null # every contender reads it from the page cache
declare -A level_best level_split level_size
for r in $(seq 1 "$runs"); do
  timed "$work/ours.zip" "$packer" "$sqlfile" "$work/ours.zip"
  pack_s_ours=$(best "${pack_s_ours:-}" "$t_s") pack_size_ours=$t_size
  timed "$work/ours_crc.zip" "$packer" "$sqlfile" "$work/ours_crc.zip" crc
  pack_s_crc=$(best "${pack_s_crc:-}" "$t_s") pack_size_crc=$t_size
  # The proof that follows such a packing: the archive check, inflating every section.
  rm -f "$work/proof.zip"
  "$packer" "$sqlfile" "$work/proof.zip" crc
  a=$(now)
  QT_QPA_PLATFORM=offscreen "$exe_dir/KelmorBackup" /dogrula "$work/proof.zip" >/dev/null
  b=$(now)
  rm -f "$work/proof.zip"
  proof_s=$(best "${proof_s:-}" "$(secs "$a" "$b")")
  for l in 0 1 2 3; do
    rm -f "$work/l$l.zip"
    sync
    read -r pack_s check_s < <("$packer" "$sqlfile" "$work/l$l.zip" "$l")
    sum=$(awk -v a="$pack_s" -v b="$check_s" 'BEGIN { printf "%.2f", a + b }')
    if [ -z "${level_best[$l]:-}" ] || awk -v a="$sum" -v b="${level_best[$l]}" 'BEGIN { exit !(a < b) }'; then
      level_best[$l]=$sum level_split[$l]="pack $pack_s s + check $check_s s"
    fi
    level_size[$l]=$(fsize "$work/l$l.zip")
    rm -f "$work/l$l.zip"
  done
  timed "$work/zip6.zip" bash -c 'cd "$(dirname "$1")" && zip -q -6 "$2" "$(basename "$1")"' _ "$sqlfile" "$work/zip6.zip"
  zip_s=$(best "${zip_s:-}" "$t_s") zip_size=$t_size
  timed "$work/pigz6.gz" bash -c 'pigz -6 -c "$1" >"$2"' _ "$sqlfile" "$work/pigz6.gz"
  pigz_s=$(best "${pigz_s:-}" "$t_s") pigz_size=$t_size
  timed "$work/igzip1.gz" bash -c 'igzip -1 -c "$1" >"$2"' _ "$sqlfile" "$work/igzip1.gz"
  igzip_s=$(best "${igzip_s:-}" "$t_s") igzip_size=$t_size
done

echo
echo "dump: $(mb "$sql_size") MB of SQL, $rows rows; $(nproc) cores; $runs runs each"
printf '%-36s %9s %9s %10s\n' "" "best s" "median s" "MB"
printf '%-36s %9s %9s %10s\n' "mariadb-dump > f.sql" "$best_bare" "$med_bare" "$(mb "$bare_size")"
printf '%-36s %9s %9s %10s\n' "KelmorBackup /yedek (ZipYap=0)" "$best_ours" "$med_ours" "$(mb "$ours_size")"
echo "  ratio ours/bare: best $(ratio "$best_ours" "$best_bare"), median $(ratio "$med_ours" "$med_bare")"
echo "  time outside the dump tool (start, settings, log, option file; median): $med_own s" \
  "= $(ratio "$med_own" "$med_bare") of the bare dump"
echo "  flushing the backup to disk (fsync of the .sql and its folder; median): $med_flush s" \
  "= $(ratio "$med_flush" "$med_bare") of the bare dump; \"sync FILE\" after the bare dump: $med_bsync s"
whole_verdict=$(awk -v a="$whole_zip_s" -v b="$best_bare" 'BEGIN { print (a <= 1.25 * b) ? "met" : "NOT met" }')
echo "  whole backup with ZIP (ZipYap=1, best of $runs): $whole_zip_s s = $(ratio "$whole_zip_s" "$best_bare")x" \
  "the best bare dump (goal at most 1.25x: $whole_verdict); median $med_zip s = $(ratio "$med_zip" "$med_bare")x" \
  "the median; in its best run the dump tool took $dump_in_zip_s s, then the rest of packing with its" \
  "read-back (inflated and put through the archive check as the dump runs), the flush and the rename" \
  "$inrun_zip_s s, deleting the dump once its archive is on disk $sqlgone_zip_s s, then the proof (the finished archive's headers against what was read back) $proof_zip_s s"
echo "  each whole backup with ZIP against the bare dump of its own run: median ${med_pair}x (runs:$pair_t)"
echo "  the same without the proof (Dogrulama=0; packing inflates what it reads back, no archive check): best" \
  "$best_zip0 s = $(ratio "$best_zip0" "$best_bare")x, median $med_zip0 s = $(ratio "$med_zip0" "$med_bare")x"
echo "  its archive: unzip -t: \"$unzip_t\"; same dump as the program's unpacked one: $([ "$same_dump" = 1 ] && echo yes || echo NO)"
echo "  a failed backup (no such database) left $failed_left files; one stopped with SIGTERM while it dumped" \
  "(\"$stopped_line\") left $stopped_left files (goal: 0 and 0)"
echo "  peak memory of KelmorBackup: $((rss_ours / 1024)) MB (ZipYap=0), $((rss_zip / 1024)) MB (ZipYap=1)"
echo
printf '%-44s %9s %10s %8s %9s\n' "packing $(mb "$sql_size") MB (same file; best of $runs)" "seconds" "MB" "size %" "/ zip -6"
row() { printf '%-44s %9s %10s %8s %9s\n' "$1" "$2" "$(mb "$3")" "$(pct "$3")" "$(ratio "$2" "$zip_s")"; }
row "ours (the backup's packer: ISA-L + inflating read-back)" "$pack_s_ours" "$pack_size_ours"
row "ours, reading back the compressed bytes' CRC" "$pack_s_crc" "$pack_size_crc"
row "  then the proof: /dogrula of that archive" "$proof_s" "$pack_size_crc"
for l in 0 1 2 3; do
  row "  ISA-L level $l: ${level_split[$l]}" "${level_best[$l]}" "${level_size[$l]}"
done
row "zip -6" "$zip_s" "$zip_size"
row "pigz -6 ($(nproc) threads)" "$pigz_s" "$pigz_size"
row "igzip -1 (one thread)" "$igzip_s" "$igzip_size"
verdict=$(awk -v t="$pack_s_ours" -v zt="$zip_s" -v s="$pack_size_ours" -v zs="$zip_size" \
  'BEGIN { print (t <= 0.2 * zt && s <= zs) ? "met" : "NOT met" }')
echo "  goal (at most 0.2x zip -6's time, no bigger than zip -6): $verdict;" \
  "ours $(ratio "$pack_s_ours" "$zip_s")x the time, $(ratio "$pack_size_ours" "$zip_size")x the size"
