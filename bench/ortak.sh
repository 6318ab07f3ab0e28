# Sourced by the benchmarks: what they all do first, and the helpers they share.
#
#   kelmor_bench_hazirla NAME PROGRAM... -- TOOL...
#
# Builds the project into $build when the program or one of the bench PROGRAMs is
# missing, stops when a reference TOOL is missing, then makes the run's one temporary
# folder ($work, named after NAME) and starts a private MariaDB server in $work/srv
# (KELMOR_TEST_* exported); both go when the benchmark exits. Needs $here and $build.

# shellcheck source=../scripts/lib/gecici-sunucu.sh
source "$here/scripts/lib/gecici-sunucu.sh"
# shellcheck source=../scripts/lib/test-ayarlari.sh
source "$here/scripts/lib/test-ayarlari.sh"

kelmor_bench_hazirla() {
  local ad=$1 eksik=0 t
  shift
  [ -x "$build/app/KelmorBackup" ] || eksik=1
  while [ $# -gt 0 ] && [ "$1" != -- ]; do
    [ -x "$build/bench/$1" ] || eksik=1
    shift
  done
  [ $# -gt 0 ] && shift
  if [ "$eksik" = 1 ]; then
    BUILD_DIR=$build bash "$here/scripts/build.sh" >/dev/null
  fi
  for t in "$@"; do
    command -v "$t" >/dev/null || { echo "missing: $t (scripts/install-deps.sh installs it)" >&2; exit 1; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/$ad.XXXXXX")
  srv="$work/srv"
  kelmor_gecici_sunucu "$srv" "$work"
}

now() { date +%s.%N; }
secs() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", b - a }'; }
mb() { awk -v n="$1" 'BEGIN { printf "%.1f", n / 1048576 }'; }
fsize() { stat -c %s "$1"; }
