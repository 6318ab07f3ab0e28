#!/usr/bin/env bash
# Restore benchmark: what the program costs, in time and peak memory, next to the
# plain tools doing the same job by hand.
#
#   bench/restore.sh [SIZE_MB] [RUNS] [CLIENTS]
#
# SIZE_MB  approximate size of the dump to build (default 1024)
# RUNS     whole restores of each kind, alternating which goes first (default 2)
# CLIENTS  [Yedek] GeriYuklemeParalel of the parallel whole restores (default: the
#          program's own, the cores up to 4)
#
# Starts a private MariaDB server of its own (scripts/mariadb-server.sh), fills a
# sample database of several tables, backs it up with the program itself
# ("KelmorBackup /yedek", ZIP on: the archive a user restores from) and with a bare
# mariadb-dump (the .sql the plain tools work on), then prints side by side, each with
# its time and peak memory (/usr/bin/time -f %M), with the goals and whether each is met:
#   - listing the tables of the .zip: ours (as the restore wizard lists them) vs
#     unzip -p | grep -c 'CREATE TABLE' (goal: at most 0.5x); the .sql too
#   - the archive check "KelmorBackup /dogrula" of the .zip and the .sql, in seconds per
#     GB of script and next to the listing (goal: at most 1.5 s per GB)
#   - a one-table restore from the .zip: "KelmorBackup /geriyukle f.zip db urun" vs the
#     client alone on that table's section (cut out beforehand; goal: at most 1.5x)
#   - a whole restore: "KelmorBackup /geriyukle f.zip db" (and f.sql) vs mariadb db <
#     f.sql, on one client (GeriYuklemeParalel=1) and on several side by side (goal for
#     the .zip on several: at most 0.75x the bare client, moonshot 0.6x); the program's
#     run split, from its debug log, into the time before the clients get their first
#     byte (the check of the script) and the clients' own; every table compared with
#     CHECKSUM TABLE against the source
#   - the archive tested with unzip -t
#   - one small table out of 3,000: a second database of 3,000 tables (~0.7 x SIZE_MB of
#     dump) backed up by the program; "KelmorBackup /geriyukle f.zip db t" vs unzip -p |
#     awk (the preamble and that table's sections) | the client (goal: at most 0.25 s)
# Goal for memory: the peak of every restore at most 64 MiB, whatever the dump size.
# Uses ${BUILD_DIR:-build}/app/KelmorBackup and bench/kelmor_tablo_listesi (built when
# missing). Everything it makes lives in one temporary folder removed at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-1024}
runs=${2:-2}
clients=${3:-}
build=${BUILD_DIR:-$here/build}

# shellcheck source=ortak.sh
source "$here/bench/ortak.sh"
kelmor_bench_hazirla kelmor-bench-restore kelmor_tablo_listesi -- unzip /usr/bin/time

cnf="$work/client.cnf"
kelmor_client_cnf "$cnf"
sql() { mariadb --defaults-extra-file="$cnf" "$@"; }

# ---- sample data: four tables of different sizes, Turkish text, a view, a routine ----
db=bench_kaynak
echo "building $db: ~${size_mb} MB of dump ..."
t0=$(now)
sql -e "DROP DATABASE IF EXISTS $db; CREATE DATABASE $db CHARACTER SET utf8mb4;"
sql "$db" -e "
  CREATE TABLE musteri (id BIGINT PRIMARY KEY, ad VARCHAR(60), sehir VARCHAR(30), bakiye DECIMAL(12,2),
    notlar TEXT, kayit DATETIME);
  CREATE TABLE hareket (id BIGINT PRIMARY KEY, musteri_id BIGINT, tutar DECIMAL(12,2), aciklama VARCHAR(200),
    zaman DATETIME, KEY (musteri_id));
  CREATE TABLE urun (id INT PRIMARY KEY, kod CHAR(12), ad VARCHAR(80), fiyat DECIMAL(10,2), aciklama TEXT);
  CREATE TABLE kategori (id INT PRIMARY KEY, ad VARCHAR(40));
  CREATE VIEW v_bakiye AS SELECT m.id, m.ad, m.bakiye FROM musteri m;
  CREATE PROCEDURE p_say() SELECT COUNT(*) FROM hareket;"
# fill TABLE BYTES_PER_ROW SHARE SELECT-LIST (seq is the row number from 1)
fill() {
  local table=$1 per_row=$2 share=$3 cols=$4 rows done_rows=0 n batch=200000
  rows=$(awk -v m="$size_mb" -v s="$share" -v b="$per_row" 'BEGIN { printf "%d", m * 1048576 * s / b }')
  while [ "$done_rows" -lt "$rows" ]; do
    n=$((rows - done_rows < batch ? rows - done_rows : batch))
    sql "$db" -e "INSERT INTO $table SELECT $cols FROM (SELECT seq + $done_rows AS seq FROM seq_1_to_$n) s;"
    done_rows=$((done_rows + n))
  done
  echo "  $table: $rows rows"
}
fill musteri 164 0.30 "seq, CONCAT('Müşteri ', seq), ELT(1 + (seq % 6), 'İstanbul', 'Ankara', 'İzmir', 'Iğdır',
  'Muş', 'Çanakkale'), ((seq * 7919) % 1000000) / 100, CONCAT(MD5(seq), ' ', REPEAT('ığüşöç ', 1 + seq % 10),
  SHA1(seq)), '2020-01-01' + INTERVAL seq MINUTE"
fill hareket 112 0.56 "seq, 1 + seq % 100000, ((seq * 104729) % 10000000) / 100 - 50000,
  CONCAT('Ödeme ', seq, ' ', LEFT(SHA1(seq), 8 + seq % 30), ' it''s \"çift\" \\\\ ters'),
  '2021-01-01' + INTERVAL seq SECOND"
fill urun 246 0.065 "seq, LPAD(seq, 12, '0'), CONCAT('Ürün ', seq), (seq % 100000) / 100,
  CONCAT(REPEAT(MD5(seq), 4), ' ', REPEAT('şğı ', 1 + seq % 20))"
fill kategori 30 0.001 "seq, CONCAT('Kategori ', seq)"
t1=$(now)
echo "  built in $(secs "$t0" "$t1") s"

# ---- the program next to its settings ----
exe_dir="$work/exe"
mkdir -p "$exe_dir" "$work/tmp" "$work/yedek"
cp "$build/app/KelmorBackup" "$exe_dir/"
kelmor_ayar_yaz "$exe_dir/ayarlar.ini" "$work/yedek" 1
ours=(env TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen "$exe_dir/KelmorBackup")
# clients N: the program's whole restores replay on N clients (empty: its default).
clients_of() {
  sed -i '/^GeriYuklemeParalel=/d' "$exe_dir/ayarlar.ini"
  [ -z "$1" ] || sed -i "/^\[Yedek\]/a GeriYuklemeParalel=$1" "$exe_dir/ayarlar.ini"
}

# ---- the backups: ours (.zip), and a bare dump (.sql) with the same options ----
"${ours[@]}" /yedek "$db" >/dev/null || { echo "KelmorBackup /yedek failed:"; tail -5 "$exe_dir/kelmor_debug.log"; exit 1; }
zipfile="$work/yedek.zip"
mv "$work"/yedek/*.zip "$zipfile"
sqlfile="$work/yedek.sql"
mariadb-dump --defaults-extra-file="$cnf" --single-transaction --quick --no-create-db \
  --default-character-set=utf8mb4 --set-charset --routines --triggers --events "$db" >"$sqlfile"
sql_size=$(fsize "$sqlfile")
unzip_t=$(unzip -tq "$zipfile" 2>&1 | tail -1)
echo "  dump: $(mb "$sql_size") MB, our zip: $(mb "$(fsize "$zipfile")") MB; unzip -t: $unzip_t"
# The client alone gets what the per-table restore feeds it: the preamble and the
# table's sections, cut out here beforehand (not timed).
awk '/^-- (Table structure for table|Dumping data for table|Temporary table structure for view|Final view structure for view) `/ {
    split($0, p, "`"); name = p[2]; seen = 1 }
  !seen || name == "urun"' "$sqlfile" >"$work/urun.sql"
section_size=$(fsize "$work/urun.sql")

# timed NAME CMD...: runs CMD under /usr/bin/time; sets t_NAME (s) and m_NAME (KiB).
timed() {
  local name=$1 a b
  shift
  sync
  a=$(now)
  /usr/bin/time -f %M -o "$work/rss" "$@"
  b=$(now)
  printf -v "t_$name" '%s' "$(secs "$a" "$b")"
  printf -v "m_$name" '%s' "$(tail -1 "$work/rss")"
}
check_ours() {
  grep -q "BASSIZ GERI YUKLEME OK" "$exe_dir/kelmor_debug.log" ||
    { echo "KelmorBackup $* failed:"; tail -5 "$exe_dir/kelmor_debug.log"; exit 1; }
}
# Log time stamps (hh:mm:ss.zzz) in milliseconds, for the first line matching a pattern.
ms_of() { awk -F' [|] ' -v pat="$1" '$0 ~ pat { split($1, t, "[:.]"); print ((t[1] * 60 + t[2]) * 60 + t[3]) * 1000 + t[4]; exit }' "$exe_dir/kelmor_debug.log"; }
ms_diff() { awk -v a="$1" -v b="$2" 'BEGIN { d = b - a; if (d < 0) d += 86400000; printf "%.2f", d / 1000 }'; }
# split NAME: from the run's log, the time before the client (extraction, checks,
# filter, clean-up) into p_NAME and the client's own time into c_NAME.
split_log() {
  printf -v "p_$1" '%s' "$(ms_diff "$(ms_of 'Geri yukleme basliyor')" "$(ms_of 'SQL calistiriliyor')")"
  printf -v "c_$1" '%s' "$(ms_diff "$(ms_of 'SQL calistiriliyor')" "$(ms_of 'GERI YUKLEME TAMAM')")"
}
rows_of() { sql -N -e "SELECT COUNT(*) FROM \`$1\`.\`$2\`"; }
checksum_of() { sql -N -e "CHECKSUM TABLE \`$1\`.\`$2\`" | awk '{ print $NF }'; }
same_tables() { # DB TABLE...: whether every table has the source's checksum
  local t
  for t in "${@:2}"; do [ "$(checksum_of "$1" "$t")" = "$(checksum_of "$db" "$t")" ] || return 1; done
}

echo "listing ..."
# Each twice, the better counts (the first may meet a cold cache).
best() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b + 0 < a + 0) print b; else print a }'; }
bl_ours="" bl_grep="" bl_sql="" bl_sqlgrep=""
for r in 1 2; do
  timed list_ours "$build/bench/kelmor_tablo_listesi" "$zipfile" >"$work/list_ours" 2>"$work/list_ours.err"
  timed list_grep sh -c 'unzip -p "$1" | grep -c "CREATE TABLE"' sh "$zipfile" >"$work/list_grep"
  timed list_sql "$build/bench/kelmor_tablo_listesi" "$sqlfile" >/dev/null 2>&1
  timed list_sqlgrep grep -c "CREATE TABLE" "$sqlfile" >"$work/list_sqlgrep"
  bl_ours=$(best "$bl_ours" "$t_list_ours") bl_grep=$(best "$bl_grep" "$t_list_grep")
  bl_sql=$(best "$bl_sql" "$t_list_sql") bl_sqlgrep=$(best "$bl_sqlgrep" "$t_list_sqlgrep")
done

echo "archive check ..."
# "/dogrula" without --tam reads the whole script as the listing does (CRCs, the end
# line, every statement to its end, the rows counted); its cost is set beside it.
bv_zip="" bv_sql=""
for r in 1 2; do
  timed check_zip "${ours[@]}" /dogrula "$zipfile" >"$work/check_zip"
  timed check_sql "${ours[@]}" /dogrula "$sqlfile" >/dev/null
  bv_zip=$(best "$bv_zip" "$t_check_zip") bv_sql=$(best "$bv_sql" "$t_check_sql")
done

echo "one table (urun) ..."
sql -e "DROP DATABASE IF EXISTS bench_bir; DROP DATABASE IF EXISTS bench_elle; CREATE DATABASE bench_elle"
timed one_client sh -c 'mariadb --defaults-extra-file="$1" --default-character-set=utf8mb4 bench_elle <"$2"' \
  sh "$cnf" "$work/urun.sql"
timed one_ours "${ours[@]}" /geriyukle "$zipfile" bench_bir urun
check_ours /geriyukle urun
split_log one
same_tables bench_bir urun && one_same=yes || one_same=NO
[ "$(rows_of bench_bir urun)" = "$(rows_of bench_elle urun)" ] || { echo "urun: row counts differ"; exit 1; }
sql -e "DROP DATABASE bench_bir; DROP DATABASE bench_elle"

echo "whole ..."
# Both whole restores RUNS times, alternating which goes first (the server may still
# be writing out the previous one); the best time of each counts.
tables=(hareket kategori musteri urun)
b_ours="" b_client="" mb_ours=0 mb_client=0 bp_all="" bc_all="" all_same=yes
b_par="" mb_par=0 bp_par="" bc_par=""
whole_ours() {
  clients_of 1
  sql -e "DROP DATABASE IF EXISTS bench_tam"
  timed all_ours "${ours[@]}" /geriyukle "$zipfile" bench_tam
  check_ours /geriyukle whole
  split_log all
  [ "$(best "$b_ours" "$t_all_ours")" = "$t_all_ours" ] && { bp_all=$p_all; bc_all=$c_all; }
  b_ours=$(best "$b_ours" "$t_all_ours")
  mb_ours=$((m_all_ours > mb_ours ? m_all_ours : mb_ours))
  same_tables bench_tam "${tables[@]}" || all_same=NO
}
whole_par() {
  clients_of "$clients"
  sql -e "DROP DATABASE IF EXISTS bench_tam"
  timed all_par "${ours[@]}" /geriyukle "$zipfile" bench_tam
  check_ours /geriyukle whole-parallel
  grep -q "Paralel geri yukleme" "$exe_dir/kelmor_debug.log" || { echo "the whole restore ran on one client"; exit 1; }
  par_line=$(grep -o "Paralel geri yukleme: .*" "$exe_dir/kelmor_debug.log" | head -1)
  split_log par
  [ "$(best "$b_par" "$t_all_par")" = "$t_all_par" ] && { bp_par=$p_par; bc_par=$c_par; }
  b_par=$(best "$b_par" "$t_all_par")
  mb_par=$((m_all_par > mb_par ? m_all_par : mb_par))
  same_tables bench_tam "${tables[@]}" || all_same=NO
}
whole_client() {
  sql -e "DROP DATABASE IF EXISTS bench_tam_elle; CREATE DATABASE bench_tam_elle"
  timed all_client sh -c 'mariadb --defaults-extra-file="$1" --default-character-set=utf8mb4 bench_tam_elle <"$2"' \
    sh "$cnf" "$sqlfile"
  b_client=$(best "$b_client" "$t_all_client")
  mb_client=$((m_all_client > mb_client ? m_all_client : mb_client))
}
for r in $(seq 1 "$runs"); do
  if [ $((r % 2)) = 1 ]; then whole_ours; whole_par; whole_client; else whole_client; whole_par; whole_ours; fi
  echo "  run $r: ours on one client $t_all_ours s, on several $t_all_par s, client $t_all_client s"
done
# The .sql once each way: on one client, the client reads the user's file itself
# (nothing to remove).
sql -e "DROP DATABASE IF EXISTS bench_tam"
clients_of 1
timed sqlall_ours "${ours[@]}" /geriyukle "$sqlfile" bench_tam
check_ours /geriyukle whole-sql
split_log sqlall
same_tables bench_tam "${tables[@]}" || all_same=NO
sql -e "DROP DATABASE IF EXISTS bench_tam"
clients_of "$clients"
timed sqlpar_ours "${ours[@]}" /geriyukle "$sqlfile" bench_tam
check_ours /geriyukle whole-sql-parallel
split_log sqlpar
same_tables bench_tam "${tables[@]}" || all_same=NO
sql -e "DROP DATABASE bench_tam; DROP DATABASE bench_tam_elle"

echo "one small table out of 3000 ..."
# 3,000 tables that share ~0.7 x SIZE_MB of dump, one of them (in the middle of the
# names' order) small; names long enough that the archive's index has to group them.
cok=bench_cok
many=3000
small=tablo_numarasi_uzunca_01500
per_table=$(awk -v m="$size_mb" -v n="$many" 'BEGIN { printf "%d", m * 1048576 * 0.7 / n / 140 }')
{
  echo "DROP DATABASE IF EXISTS $cok; CREATE DATABASE $cok CHARACTER SET utf8mb4; USE $cok;"
  for i in $(seq -f %05g 1 "$many"); do
    t=tablo_numarasi_uzunca_$i
    rows=$per_table
    [ "$t" = "$small" ] && rows=3
    echo "CREATE TABLE $t (id INT PRIMARY KEY, v VARCHAR(200));"
    [ "$rows" -gt 0 ] && echo "INSERT INTO $t SELECT seq, CONCAT(MD5(seq), ' ', REPEAT('veri ', 18)) FROM seq_1_to_$rows;"
  done
} | sql
"${ours[@]}" /yedek "$cok" >/dev/null || { echo "KelmorBackup /yedek $cok failed:"; tail -5 "$exe_dir/kelmor_debug.log"; exit 1; }
cokzip="$work/cok.zip"
mv "$work"/yedek/"$cok"_*.zip "$cokzip"
many_index=$(grep -c "gruplanarak yazildi" "$exe_dir/kelmor_debug.log" || true)
cok_size=$(unzip -l "$cokzip" | awk 'NR == 4 { print $1 }')
# Three times each, the best counts: a run this short is at the mercy of the machine.
bm_ours="" bm_bare="" bp_many="" bc_many=""
for r in 1 2 3; do
  sql -e "DROP DATABASE IF EXISTS bench_cok_bir; DROP DATABASE IF EXISTS bench_cok_elle; CREATE DATABASE bench_cok_elle"
  # The bare tools' way: the whole entry through awk, which keeps the preamble and the
  # table's sections, into the client.
  timed many_bare sh -c 'unzip -p "$1" | awk -v t="$2" '"'"'/^-- (Table structure for table|Dumping data for table) `/ {
      split($0, p, "`"); name = p[2]; seen = 1 }
    !seen || name == t'"'"' | mariadb --defaults-extra-file="$3" --default-character-set=utf8mb4 bench_cok_elle' \
    sh "$cokzip" "$small" "$cnf"
  timed many_ours "${ours[@]}" /geriyukle "$cokzip" bench_cok_bir "$small"
  check_ours /geriyukle "$small"
  split_log many
  [ "$(best "$bm_ours" "$t_many_ours")" = "$t_many_ours" ] && { bp_many=$p_many; bc_many=$c_many; }
  bm_ours=$(best "$bm_ours" "$t_many_ours") bm_bare=$(best "$bm_bare" "$t_many_bare")
done
[ "$(checksum_of bench_cok_bir "$small")" = "$(checksum_of "$cok" "$small")" ] && many_same=yes || many_same=NO
sql -e "DROP DATABASE bench_cok_bir; DROP DATABASE bench_cok_elle; DROP DATABASE $cok"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
goal() { awk -v a="$1" -v b="$2" -v g="$3" 'BEGIN { print (b > 0 && a <= g * b) ? "met" : "NOT met" }'; }
mem_goal() { awk -v k="$1" 'BEGIN { print (k <= 65536) ? "met" : "NOT met" }'; }
row() { printf '%-58s %9s %10s\n' "$1" "$2" "$(awk -v k="$3" 'BEGIN { printf "%.1f", k / 1024 }')"; }
echo
echo "dump: $(mb "$sql_size") MB of SQL in our $(mb "$(fsize "$zipfile")") MB zip (unzip -t: $unzip_t);" \
  "table urun's section: $(mb "$section_size") MB; $(nproc) cores"
printf '%-58s %9s %10s\n' "" "seconds" "peak MiB"
row "list tables of the .zip: ours ($(wc -l <"$work/list_ours") names)" "$bl_ours" "$m_list_ours"
row "list tables of the .zip: unzip -p | grep -c ($(cat "$work/list_grep") lines)" "$bl_grep" "$m_list_grep"
echo "  ratio $(ratio "$bl_ours" "$bl_grep") (goal at most 0.5: $(goal "$bl_ours" "$bl_grep" 0.5))"
row "list tables of the .sql: ours" "$bl_sql" "$m_list_sql"
row "list tables of the .sql: grep -c" "$bl_sqlgrep" "$m_list_sqlgrep"
per_gb() { awk -v t="$1" -v n="$sql_size" 'BEGIN { printf "%.2f", t * 1073741824 / n }'; }
row "archive check: KelmorBackup /dogrula f.zip" "$bv_zip" "$m_check_zip"
echo "  $(cut -d: -f2- "$work/check_zip" | sed 's/^ //'); $(per_gb "$bv_zip") s per GB of script," \
  "$(ratio "$bv_zip" "$bl_ours")x the listing (goal at most 1.5 s per GB: $(goal "$(per_gb "$bv_zip")" 1 1.5))"
row "archive check: KelmorBackup /dogrula f.sql" "$bv_sql" "$m_check_sql"
echo "  $(per_gb "$bv_sql") s per GB, $(ratio "$bv_sql" "$bl_sql")x the listing of the .sql"
row "one table: KelmorBackup /geriyukle f.zip db urun" "$t_one_ours" "$m_one_ours"
printf '%-58s %9s\n' "  of which before the client (check, filter, clean)" "$p_one" "  of which the client" "$c_one"
row "one table: the client alone on the section" "$t_one_client" "$m_one_client"
echo "  ratio $(ratio "$t_one_ours" "$t_one_client") (goal at most 1.5: $(goal "$t_one_ours" "$t_one_client" 1.5));" \
  "CHECKSUM TABLE equal: $one_same; memory $(mem_goal "$m_one_ours")"
row "whole, one client: KelmorBackup /geriyukle f.zip db (best of $runs)" "$b_ours" "$mb_ours"
printf '%-58s %9s\n' "  of which before the client (inflate and check)" "$bp_all" "  of which the client" "$bc_all"
row "whole, one client: KelmorBackup /geriyukle f.sql db" "$t_sqlall_ours" "$m_sqlall_ours"
printf '%-58s %9s\n' "  of which before the client (check)" "$p_sqlall" "  of which the client" "$c_sqlall"
row "whole, several: KelmorBackup /geriyukle f.zip db (best of $runs)" "$b_par" "$mb_par"
printf '%-58s %9s\n' "  of which before the clients (inflate and check)" "$bp_par" "  of which the clients" "$bc_par"
row "whole, several: KelmorBackup /geriyukle f.sql db" "$t_sqlpar_ours" "$m_sqlpar_ours"
printf '%-58s %9s\n' "  of which before the clients (check)" "$p_sqlpar" "  of which the clients" "$c_sqlpar"
echo "  ${par_line:-}"
row "whole: mariadb db < f.sql (best of $runs)" "$b_client" "$mb_client"
echo "  ratio on one client: .zip $(ratio "$b_ours" "$b_client"), .sql $(ratio "$t_sqlall_ours" "$b_client")"
echo "  ratio on several: .zip $(ratio "$b_par" "$b_client") (goal at most 0.75: $(goal "$b_par" "$b_client" 0.75);" \
  "moonshot 0.6: $(goal "$b_par" "$b_client" 0.6)), .sql $(ratio "$t_sqlpar_ours" "$b_client")"
echo "  CHECKSUM TABLE of every table equal to the source: $all_same;" \
  "memory .zip $(mem_goal "$mb_ours"), .sql $(mem_goal "$m_sqlall_ours")," \
  "on several .zip $(mem_goal "$mb_par"), .sql $(mem_goal "$m_sqlpar_ours")"
echo "  peak memory is the larger of the program and the client it starts (/usr/bin/time -f %M); goal at most 64 MiB"
row "one table of $many: KelmorBackup /geriyukle (best of 3)" "$bm_ours" "$m_many_ours"
printf '%-58s %9s\n' "  of which before the client (check, filter, clean)" "$bp_many" "  of which the client" "$bc_many"
row "one table of $many: unzip -p | awk | client (best of 3)" "$bm_bare" "$m_many_bare"
echo "  dump of $many tables: $(mb "$cok_size") MB; index grouped (debug log): $many_index;" \
  "goal at most 0.25 s: $(awk -v t="$bm_ours" 'BEGIN { print (t <= 0.25) ? "met" : "NOT met" }');" \
  "CHECKSUM TABLE equal: $many_same; memory $(mem_goal "$m_many_ours")"
