#!/usr/bin/env bash
# Peak memory of a restore whose script has no line end: a .zip whose script is SIZE_GB
# GiB of "A" (a few MiB on disk: Python's zipfile deflates it as it is made), restored
# whole and as one table by "KelmorBackup /geriyukle", each under /usr/bin/time.
#
#   bench/sonsuz_satir.sh [SIZE_GB]     (default 3)
#
# Expected: each run refused with "Betikte 1 GiB'tan uzun satir var: ..." once 1 GiB of
# the line has been read, before anything is created (so no server is needed), with a
# peak of at most 64 MiB. Uses ${BUILD_DIR:-build}/app/KelmorBackup (built when missing).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
size_gb=${1:-3}
[ -x "$build/app/KelmorBackup" ] || BUILD_DIR=$build bash "$here/scripts/build.sh" >/dev/null
if ! command -v python3 >/dev/null || [ ! -x /usr/bin/time ]; then
  echo "missing: python3 or /usr/bin/time" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-bench-satir.XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work/sonsuz.zip" "$size_gb" <<'PY'
import sys, zipfile
parca = b"A" * (1 << 20)
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    with z.open("sonsuz.sql", "w", force_zip64=True) as f:
        for _ in range(int(float(sys.argv[2]) * 1024)):
            f.write(parca)
PY
echo "archive: $(stat -c %s "$work/sonsuz.zip") bytes holding ${size_gb} GiB of \"A\" without a line end"
# The program alone in a folder of its own: its log goes there, nothing else is touched.
cp "$build/app/KelmorBackup" "$work/"
for tablo in "" urun; do
  rc=0 ad=whole
  [ -n "$tablo" ] && ad="table $tablo"
  /usr/bin/time -f "%e s, peak %M KiB" -o "$work/olcum" env QT_QPA_PLATFORM=offscreen TMPDIR="$work" \
    "$work/KelmorBackup" /geriyukle "$work/sonsuz.zip" bench_sonsuz $tablo 2>"$work/hata" || rc=$?
  printf '%-11s exit %s, %s\n  %s\n' "$ad:" "$rc" "$(tail -1 "$work/olcum")" \
    "$(head -1 "$work/hata")"
done
echo "goal: refused, peak at most 65536 KiB"
