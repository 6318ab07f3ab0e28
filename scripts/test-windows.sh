#!/usr/bin/env bash
# Runs every test program of the Windows build under Wine, one after the other, and prints
# one line per program and a closing "N passed, N failed" line; exits non-zero when one
# failed. Builds first with scripts/build-windows.sh (--no-build: use the build as it is).
#
#   scripts/test-windows.sh [--no-build] [NAME_REGEX]
#
# - Wine prefix: ${WINEPREFIX:-<build>/wine}, made once (~15 s). Wine hands no Unix variable
#   named QT_* to a Windows program, so the offscreen platform is set in the prefix's registry.
# - QTest's output is lost when Wine's standard output is not a terminal: every program
#   writes its results with "-o FILE,txt" into <build>/wine-results/.
# - The tests that need the server talk to the suite's MariaDB on 127.0.0.1 (Connector/C over
#   TCP): the one in KELMOR_TEST_* when set, else a private one started here.
# - Wine cannot run the Linux mariadb-dump/mariadb from a Windows process (it starts them
#   detached: no process handle, no exit code, no error stream), so the tests that need the
#   real tools skip with that reason, and the fake tools are native Windows programs.
# - Nor python3, which writes the restore tests' archives and reads back the backups (Python's
#   zipfile, an archiver that is not ours): tests/common/python_koprusu.py runs it here on the
#   Linux side for them, through a request folder named in KELMOR_TEST_PYTHON_KLASOR.
# - Every program runs with Wine's heap checking (WINEDEBUG=warn+heap): freed memory is
#   filled, so a use after free shows as a failure instead of working by luck.
# - Time limit per program: KELMOR_WINE_TIMEOUT seconds (default 600).
# - A program that used Qt's regular expressions (PCRE2 with its JIT) on a worker thread does
#   not end under Wine after its last test: its last thread waits in the process exit for
#   ever (Qt 6.4.2 for MinGW, Wine 8.0; nothing of ours still runs, and without the JIT it
#   ends at once). Such programs (JIT_KAPALI below) run with QT_ENABLE_REGEXP_JIT=0, and the
#   script says so on their line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WIN_BUILD_DIR:-$here/build-windows}
insa=1
desen=""
for a in "$@"; do
  case "$a" in
  --no-build) insa=0 ;;
  *) desen=$a ;;
  esac
done
if [ "$insa" -eq 1 ]; then
  WIN_BUILD_DIR=$build bash "$here/scripts/build-windows.sh"
else
  bash "$here/scripts/install-deps.sh" --windows # Wine, when this machine lacks it
fi

wine=/usr/lib/wine/wine64
pfx=/opt/kelmor-mingw
export WINEPREFIX=${WINEPREFIX:-$build/wine}
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${KELMOR_WINEDEBUG:-warn+heap}
# shellcheck source=lib/ekran.sh
source "$here/scripts/lib/ekran.sh"
winyol() { printf 'Z:%s' "${1//\//\\}"; }
WINEPATH="$(winyol "$pfx/bin");$(winyol "$pfx/lib");$(winyol /opt/kelmor-mingw-curl/bin);$(winyol /usr/lib/gcc/x86_64-w64-mingw32/12-posix)"
export WINEPATH="$WINEPATH;$(winyol /usr/x86_64-w64-mingw32/lib)"

# Qt's offscreen platform on Windows reads fonts from one folder only (by default the prefix's
# lib/fonts, which holds none): without any, every text is measured in a stand-in, and windows
# that follow their fonts get sizes no screen would show. DejaVu Sans is what the Linux tests
# measure with too.
if [ ! -f "$WINEPREFIX/.kelmor-hazir-2" ]; then
  echo "making the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  WINEDEBUG=-all "$wine" wineboot -i >/dev/null 2>&1
  WINEDEBUG=-all "$wine" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
  WINEDEBUG=-all "$wine" reg add 'HKCU\Environment' /v QT_QPA_FONTDIR \
    /d "$(winyol /usr/share/fonts/truetype/dejavu)" /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  touch "$WINEPREFIX/.kelmor-hazir-2"
fi

if [ -z "${KELMOR_TEST_PORT:-}" ]; then
  # shellcheck source=lib/gecici-sunucu.sh
  source "$here/scripts/lib/gecici-sunucu.sh"
  kelmor_gecici_sunucu "$(mktemp -d "${TMPDIR:-/tmp}/kelmor-wine-db.XXXXXX")"
fi
echo "test server: $KELMOR_TEST_HOST:$KELMOR_TEST_PORT"

# python3 for the tests, on this side; it and this prefix's Wine processes end with the run.
kopru=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-python.XXXXXX")
python3 "$here/tests/common/python_koprusu.py" "$kopru" &
kopru_pid=$!
export KELMOR_TEST_PYTHON_KLASOR
KELMOR_TEST_PYTHON_KLASOR=$(winyol "$kopru")
temizle() {
  kill "$kopru_pid" 2>/dev/null || true
  wait "$kopru_pid" 2>/dev/null || true
  rm -rf "$kopru"
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [ -n "${ekran_xvfb_pid:-}" ]; then
    WINEPREFIX=$build/wine-ekran /usr/lib/wine/wineserver -k 2>/dev/null || true
    ekran_durdur
  fi
  [ ! -d "$build/wine-kurulum" ] || WINEPREFIX=$build/wine-kurulum /usr/lib/wine/wineserver -k 2>/dev/null || true
  if declare -F _kelmor_gecici_sunucu_temizle >/dev/null; then
    _kelmor_gecici_sunucu_temizle
  fi
}
trap temizle EXIT

# Qt's Turkish texts beside the window tests, where the program finds them in dist/.
if [ -d "$build/dist/translations" ]; then
  mkdir -p "$build/tests/ui/translations"
  cp "$build/dist/translations/"*.qm "$build/tests/ui/translations/"
fi

JIT_KAPALI=" ui_testrestorewizard ui_testbackupwizard "

# The test programs and their arguments, as CTest knows them (the emulator first).
mapfile -t testler < <(find "$build" -name CTestTestfile.cmake -not -path '*/wine/*' -not -path '*/wine-ekran/*' | sort | xargs grep -h '^add_test(' |
  sed -E 's/^add_test\(\[=\[([^]]+)\]=\] (.*)\)$/\1 \2/')
sonuclar=$build/wine-results
rm -rf "$sonuclar"
mkdir -p "$sonuclar"
gecen=0
kalan=0
toplam_sure=$(date +%s)
for satir in "${testler[@]}"; do
  ad=${satir%% *}
  [ -z "$desen" ] || [[ $ad =~ $desen ]] || continue
  eval "komut=(${satir#* })" # the quoted words of add_test
  komut=("${komut[@]:1}")    # without the emulator: wine64 comes first here
  program=${komut[0]}
  klasor=$(dirname "$program")
  cikti=$sonuclar/$ad.txt
  bas=$(date +%s%N)
  set +e
  # QTest programs write their results into a file; the corpus replays are plain programs.
  sonuc_secenegi=(-o "$(winyol "$cikti"),txt")
  [[ $ad == fuzz_* ]] && sonuc_secenegi=()
  not=""
  if [[ $JIT_KAPALI == *" $ad "* ]]; then
    WINEDEBUG=-all "$wine" reg add 'HKCU\Environment' /v QT_ENABLE_REGEXP_JIT /d 0 /f >/dev/null 2>&1
    not="; regexp JIT off (see above)"
  fi
  (cd "$klasor" && timeout -k 10 "${KELMOR_WINE_TIMEOUT:-600}" "$wine" "${komut[@]}" "${sonuc_secenegi[@]}" \
    >"$sonuclar/$ad.out" 2>"$sonuclar/$ad.err" </dev/null)
  kod=$?
  [ -z "$not" ] || WINEDEBUG=-all "$wine" reg delete 'HKCU\Environment' /v QT_ENABLE_REGEXP_JIT /f >/dev/null 2>&1
  [[ $ad == fuzz_* ]] && cp "$sonuclar/$ad.out" "$cikti"
  set -e
  ms=$((($(date +%s%N) - bas) / 1000000))
  sure=$((ms / 1000)).$((ms % 1000 / 100))
  toplamlar=$( (grep -a '^Totals:' "$cikti" 2>/dev/null || true) | tail -n1 | sed -E 's/^Totals: ([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped.*/\1 passed, \2 failed, \3 skipped/')
  if [[ $ad == fuzz_* ]]; then
    toplamlar=$(tr -d '\r' <"$cikti" | tail -n1)
  fi
  [ -n "$toplamlar" ] || toplamlar="no results"
  if [ "$kod" -eq 0 ]; then
    durum=PASS
    gecen=$((gecen + 1))
  else
    durum=FAIL
    kalan=$((kalan + 1))
    if [ "$kod" -eq 124 ] || [ "$kod" -eq 137 ]; then
      toplamlar="$toplamlar; stopped after ${KELMOR_WINE_TIMEOUT:-600} s"
    fi
  fi
  printf '%s  %-26s %s (%s s%s)\n' "$durum" "$ad" "$toplamlar" "$sure" "$not"
  # What did not pass, and why a case was skipped, straight from QTest's own output.
  grep -a -A3 '^FAIL!' "$cikti" 2>/dev/null | sed 's/^/      /' | head -n 40 || true
  grep -a '^SKIP' "$cikti" 2>/dev/null | sed 's/^/      /' || true
done
# The settings file of a copy of dist/ for the test server: ayar_yaz FOLDER BINYOLU [KLASOR].
ayar_yaz() {
  local sifre
  sifre=$(KELMOR_SIFRE=$KELMOR_TEST_PASS python3 -c 'import base64, os
k = b"MervoQuantil4817^&*"; d = os.environ["KELMOR_SIFRE"].encode()
print(base64.b64encode(bytes(c ^ k[i % len(k)] for i, c in enumerate(d))).decode())')
  {
    printf '[Baglanti]\r\nHost=%s\r\nPort=%s\r\nKullanici=%s\r\nSifre=%s\r\nBinYolu=%s\r\n' \
      "$KELMOR_TEST_HOST" "$KELMOR_TEST_PORT" "$KELMOR_TEST_USER" "$sifre" "$2"
    [ -z "${3:-}" ] || printf '[Yedek]\r\nKlasor=%s\r\nZipYap=1\r\n' "$3"
  } >"$1/ayarlar.ini"
}
# SQL on the test server from this side.
sunucuda() {
  MYSQL_PWD=$KELMOR_TEST_PASS mariadb --no-defaults --protocol=TCP -h "$KELMOR_TEST_HOST" -P "$KELMOR_TEST_PORT" \
    -u "$KELMOR_TEST_USER" -N -B -e "$1"
}

# ---- dist/ as a user gets it: a copy of the folder alone (no WINEPATH: only its own DLLs),
# settings beside it, a headless restore into a new database. The program logs in to the
# test server through Connector/C (the database is made there), then runs the client (the
# native stand-in); the database is then looked for from the Linux side.
if [ -z "$desen" ] || [[ dist_login =~ $desen ]]; then
  kopya=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-dist.XXXXXX")
  cp -r "$build/dist" "$kopya/KelmorBackup"
  db=kt_dist_$$
  ayar_yaz "$kopya/KelmorBackup" "$(winyol "$build/tests/fake-tools/client")"
  printf 'CREATE TABLE t (x INT);\n' >"$kopya/yedek.sql"
  bas=$(date +%s%N)
  set +e
  (cd "$kopya/KelmorBackup" && WINEPATH="" WINEDEBUG=-all timeout -k 10 120 "$wine" KelmorBackup.exe /geriyukle \
    "$(winyol "$kopya/yedek.sql")" "$db" >"$sonuclar/dist_login.out" 2>"$sonuclar/dist_login.err" </dev/null)
  kod=$?
  set -e
  ms=$((($(date +%s%N) - bas) / 1000000))
  cp "$kopya/KelmorBackup/kelmor_debug.log" "$sonuclar/dist_login.txt" 2>/dev/null || true
  var=$(sunucuda "SHOW DATABASES LIKE '$db'; DROP DATABASE IF EXISTS \`$db\`" 2>&1 || true)
  if [ "$kod" -eq 0 ] && [ "$var" = "$db" ]; then
    printf 'PASS  %-26s %s (%s s)\n' dist_login "a copy of dist/ alone logged in and made the database" \
      "$((ms / 1000)).$((ms % 1000 / 100))"
    gecen=$((gecen + 1))
  else
    printf 'FAIL  %-26s exit code %s, database %s\n' dist_login "$kod" "${var:-not made}"
    tr -d '\r' <"$sonuclar/dist_login.txt" 2>/dev/null | tail -n 5 | sed 's/^/      /' || true
    kalan=$((kalan + 1))
  fi
  rm -rf "$kopya"
fi

# A stage of this script's own: asama NAME FUNCTION OUTPUT_FILE PASS_TEXT FAIL_TEXT. The function's
# output goes into <results>/OUTPUT_FILE and is shown when it fails.
asama() {
  local ad=$1 islev=$2 dosya=$sonuclar/$3 bas kod ms
  bas=$(date +%s%N)
  set +e
  "$islev" >"$dosya" 2>&1
  kod=$?
  set -e
  ms=$((($(date +%s%N) - bas) / 1000000))
  if [ "$kod" -eq 0 ]; then
    printf 'PASS  %-26s %s (%s s)\n' "$ad" "$4" "$((ms / 1000)).$((ms % 1000 / 100))"
    gecen=$((gecen + 1))
  else
    printf 'FAIL  %-26s %s\n' "$ad" "$5"
    sed 's/^/      /' "$dosya"
    kalan=$((kalan + 1))
  fi
}

# ---- The windows as a user sees them: a copy of dist/ under Wine on a virtual X display, its
# windows captured from the screen and read back with OCR (see scripts/lib/ekran.sh). The first
# start's settings dialog must show the default host and port, the main window its status line,
# and the backup wizard's last step the backup folder of the settings and the database.
# The display's Wine prefix (<build>/wine-ekran) maps the Windows fonts the windows ask for (Segoe
# UI, Tahoma, Arial, Verdana) onto DejaVu Sans, with Wine's font replacements. Without Tahoma,
# this Wine maps the dialog font ("MS Shell Dlg") to the first font it finds, DejaVu Math TeX Gyre,
# whose Windows line height (usWinAscent + usWinDescent, 4.3 em) is four times the one Qt lays
# text out by (hhea, 1 em): an edit field centres its text by the first and so draws it above
# itself, out of sight. Wine's own Tahoma (fonts-wine) comes out in black and white with each
# letter's left edge cut off, which OCR cannot read either.
ekran_testi() {
  local eksik=() a
  for a in Xvfb xdotool import convert tesseract; do
    command -v "$a" >/dev/null || eksik+=("$a")
  done
  [ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ] || eksik+=("DejaVu Sans (fonts-dejavu-core)")
  if [ ${#eksik[@]} -gt 0 ]; then
    echo "missing: ${eksik[*]} (scripts/install-deps.sh --windows)"
    return 1
  fi
  local onek=$build/wine-ekran
  if [ ! -f "$onek/.kelmor-hazir" ]; then
    mkdir -p "$onek"
    WINEPREFIX=$onek WINEDEBUG=-all "$wine" wineboot -i >/dev/null 2>&1
    for a in "Segoe UI" Tahoma Arial Verdana; do
      WINEPREFIX=$onek WINEDEBUG=-all "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$a" \
        /d "DejaVu Sans" /f >/dev/null 2>&1
    done
    WINEPREFIX=$onek /usr/lib/wine/wineserver -w
    touch "$onek/.kelmor-hazir"
  fi
  ekran_baslat || {
    echo "Xvfb did not start"
    return 1
  }
  local kopya program_pid="" id sonuc=0 resim=$sonuclar/ekran
  kopya=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-ekran.XXXXXX")
  cp -r "$build/dist" "$kopya/KelmorBackup"
  mkdir -p "$resim"
  baslat() {
    env -C "$kopya/KelmorBackup" WINEPREFIX="$onek" WINEPATH="" WINEDEBUG=-all \
      timeout -k 10 180 "$wine" KelmorBackup.exe </dev/null >>"$resim/program.out" 2>&1 &
    program_pid=$!
  }
  bitir() {
    [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
    [ -z "$program_pid" ] || wait "$program_pid" 2>/dev/null || true
    program_pid=""
    WINEPREFIX=$onek /usr/lib/wine/wineserver -k 2>/dev/null || true
  }
  # A key press goes to the window that has the focus; there is no window manager to give it.
  tus() {
    xdotool windowfocus "$1" 2>/dev/null || true
    xdotool key "$2"
  }
  # The first start: the welcome box, then the settings dialog on the defaults.
  baslat
  if ! id=$(ekran_pencere_bekle 'Geldin$' 90); then
    echo "no welcome box within 90 s"
    sonuc=1
  else
    tus "$id" Return
    if ! id=$(ekran_pencere_bekle '^Ayarlar - Kelmor$' 30); then
      echo "no settings dialog after the welcome box"
      sonuc=1
    else
      ekran_okunsun "$id" "$resim/ayarlar.png" 20 'localhost' '3307' || sonuc=1
      # İptal: the row of buttons is at the dialog's foot, İptal left of Kaydet, however tall
      # the screen lets the dialog be.
      eval "$(xdotool getwindowgeometry --shell "$id")"
      xdotool mousemove --window "$id" $((WIDTH - 166)) $((HEIGHT - 30)) click 1
      ekran_pencere_kapansin '^Ayarlar - Kelmor$' 20 || {
        echo "the settings dialog did not close on İptal"
        sonuc=1
      }
      if ! id=$(ekran_pencere_bekle '^Kelmor Yedekleme$' 20); then
        echo "no main window"
        sonuc=1
      else
        ekran_okunsun "$id" "$resim/ana.png" 20 'Haz.{1,2}r *- *root@localhost' || sonuc=1
      fi
    fi
  fi
  bitir
  # The backup wizard on the test server, with a backup folder in the settings: its last step.
  local db=aa_kelmor_ekran_$$
  if [ "$sonuc" -eq 0 ] && sunucuda "CREATE DATABASE $db; CREATE TABLE $db.musteri (id INT)"; then
    ayar_yaz "$kopya/KelmorBackup" 'C:\' 'C:\EkranYedekleri'
    baslat
    if ! id=$(ekran_pencere_bekle '^Kelmor Yedekleme$' 90); then
      echo "no main window on the second start"
      sonuc=1
    else
      xdotool mousemove --window "$id" 208 115 click 1 # YEDEK AL
      if ! id=$(ekran_pencere_bekle '^Yedek Al - Kelmor$' 30); then
        echo "no backup wizard"
        sonuc=1
      else
        tus "$id" Return # to the database step, which lists the server's databases
        ekran_okunsun "$id" "$resim/sihirbaz-2.png" 20 'kt.ekran|kelmor.ekran' >/dev/null || true
        tus "$id" Return
        ekran_okunsun "$id" "$resim/sihirbaz-3.png" 20 'Ekran ?Yedekleri' "kelmor.ekran.$$" || sonuc=1
      fi
    fi
    bitir
  elif [ "$sonuc" -eq 0 ]; then
    echo "could not make the database $db on the test server"
    sonuc=1
  fi
  sunucuda "DROP DATABASE IF EXISTS $db" >/dev/null 2>&1 || true
  ekran_durdur
  rm -rf "$kopya"
  return "$sonuc"
}
if [ -z "$desen" ] || [[ ekran_ocr =~ $desen ]]; then
  asama ekran_ocr ekran_testi ekran.txt "settings, main window and backup wizard read from the screen" \
    "pictures in $sonuclar/ekran"
fi

# ---- The setup program as a user runs it, in a Wine prefix of its own (<build>/wine-kurulum):
# a silent install (/S) puts every file of dist/ into %LOCALAPPDATA%\Programs\KelmorBackup, the
# Start-menu shortcut and the installed-programs entry in HKCU; the installed program runs
# headless from there and reads the settings written beside it; a silent uninstall takes the
# program's files, the shortcut and the entry away and keeps the settings, the logs and a
# backup in the folder. Installing again over what was kept, and over that install, leaves the
# settings alone; the uninstall, with nothing of the user's left, then takes the folder too.
kurulum_testi() {
  local surum kur onek=$build/wine-kurulum
  surum=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
  kur=$build/KelmorBackup-$surum-kurulum.exe
  if [ -z "$surum" ] || [ ! -f "$kur" ]; then
    echo "no setup program $kur (scripts/build-windows.sh makes it)"
    return 1
  fi
  # winemenubuilder off: the shortcut must not turn into a launcher on this machine's desktop.
  w() {
    WINEPREFIX=$onek WINEPATH="" WINEDEBUG=-all WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" \
      timeout -k 10 120 "$wine" "$@" </dev/null
  }
  bekle() { WINEPREFIX=$onek /usr/lib/wine/wineserver -w; }
  if [ ! -f "$onek/.kelmor-hazir" ]; then
    mkdir -p "$onek"
    w wineboot -i >/dev/null 2>&1
    bekle
    touch "$onek/.kelmor-hazir"
  fi
  local anahtar='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\KelmorBackup'
  local yerel baslat_menu klasor_win klasor kisayol
  yerel=$(w cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
  baslat_menu=$(w cmd /c 'echo %APPDATA%' | tr -d '\r')'\Microsoft\Windows\Start Menu\Programs'
  klasor_win="$yerel\\Programs\\KelmorBackup"
  klasor=$(w winepath -u "$klasor_win" | tr -d '\r')
  kisayol=$(w winepath -u "$baslat_menu\\Kelmor Yedekleme.lnk" | tr -d '\r')
  # Both are deleted below when an earlier run left them: only ever inside this prefix.
  case "$klasor|$kisayol" in "$onek"/*/Programs/KelmorBackup"|$onek"/*/"Kelmor Yedekleme.lnk") ;; *)
    echo "not inside $onek: $klasor_win ($klasor), the shortcut ($kisayol)"
    return 1
    ;;
  esac
  # What an earlier run that failed half way may have left.
  rm -rf "$klasor" "$kisayol"
  w reg delete "$anahtar" /f >/dev/null 2>&1 || true
  bekle

  local sonuc=0 f d deger cikti
  hata() {
    echo "$*"
    sonuc=1
  }
  kur_sessiz() {
    w "$(winyol "$kur")" /S >"$sonuclar/kurulum-kur.out" 2>&1 || hata "the silent install exited with $?"
    bekle
  }
  kaldir_sessiz() {
    # The uninstaller runs on from a copy of itself in %TEMP% and this one returns at once: the
    # prefix's wineserver ends when that copy has ended too.
    w "$klasor_win\\Kaldir.exe" /S >"$sonuclar/kurulum-kaldir.out" 2>&1 || hata "the silent uninstall exited with $?"
    bekle
  }
  # reg query's line of a value: "    Name    REG_SZ    data".
  kayit() { w reg query "$anahtar" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }

  kur_sessiz
  while IFS= read -r -d '' f; do
    cmp -s "$build/dist/$f" "$klasor/$f" || hata "not installed as in dist/: $f"
  done < <(cd "$build/dist" && find . -type f -printf '%P\0')
  [ -f "$klasor/Kaldir.exe" ] || hata "no uninstaller Kaldir.exe in $klasor"
  [ -f "$kisayol" ] || hata "no Start-menu shortcut $kisayol"
  local beklenen=(
    "DisplayName=Kelmor Yedekleme"
    "DisplayVersion=$surum"
    "Publisher=Kelmor"
    "DisplayIcon=$klasor_win\\KelmorBackup.exe,0"
    "InstallLocation=$klasor_win"
    "UninstallString=\"$klasor_win\\Kaldir.exe\""
    "QuietUninstallString=\"$klasor_win\\Kaldir.exe\" /S"
    "NoModify=0x1"
    "NoRepair=0x1"
  )
  for d in "${beklenen[@]}"; do
    deger=$(kayit "${d%%=*}")
    [ "$deger" = "${d#*=}" ] || hata "installed-programs entry: ${d%%=*} is '$deger', not '${d#*=}'"
  done

  # Headless from the installed folder. The folder is the user's to write: the program keeps
  # its settings beside itself there, and --help says so.
  cikti=$(w "$klasor_win\\KelmorBackup.exe" --version 2>&1 | tr -d '\r') || hata "--version exited with $?"
  [[ $cikti == *"$surum"* ]] || hata "--version printed '$cikti', not the version $surum"
  cikti=$(w "$klasor_win\\KelmorBackup.exe" --help 2>&1 | tr -d '\r') || hata "--help exited with $?"
  # The text comes in the console's code page, not UTF-8: only its ASCII start is compared.
  grep -qF "Ayarlar:  $klasor_win\\ayarlar.ini (hen" <<<"$cikti" ||
    hata "--help does not name $klasor_win\\ayarlar.ini (not yet written) as the settings: $(grep -a 'Ayarlar:' <<<"$cikti")"
  ayar_yaz "$klasor" 'C:\' 'C:\KurulumYedekleri'
  cikti=$(w "$klasor_win\\KelmorBackup.exe" --help 2>&1 | tr -d '\r') || hata "--help exited with $?"
  grep -qxF "  Yedekler: C:\\KurulumYedekleri" <<<"$cikti" ||
    hata "--help does not show the backup folder of the settings beside the program: $(grep -a 'Yedekler:' <<<"$cikti")"
  # The user's files, as the program and the user leave them.
  printf 'eski log\r\n' >"$klasor/kelmor_debug.log"
  printf 'daha eski log\r\n' >"$klasor/kelmor_debug.log.1"
  printf 'PK yedek\n' >"$klasor/musteri_tam_2026-01-01_00-00-00.zip"
  local kopya
  kopya=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-kurulum.XXXXXX")
  cp -p "$klasor"/ayarlar.ini "$klasor"/kelmor_debug.log* "$klasor"/musteri_* "$kopya/"

  kaldir_sessiz
  while IFS= read -r -d '' f; do
    [ ! -e "$klasor/$f" ] || hata "left after the uninstall: $f"
  done < <(cd "$build/dist" && find . -mindepth 1 -printf '%P\0')
  [ ! -e "$klasor/Kaldir.exe" ] || hata "the uninstaller is left after the uninstall"
  [ ! -e "$kisayol" ] || hata "the Start-menu shortcut is left after the uninstall"
  w reg query "$anahtar" >/dev/null 2>&1 && hata "the installed-programs entry is left after the uninstall"
  for f in "$kopya"/*; do
    cmp -s "$f" "$klasor/$(basename "$f")" || hata "the uninstall did not keep $(basename "$f")"
  done
  local kalan_dosyalar
  kalan_dosyalar=$(cd "$klasor" 2>/dev/null && find . -mindepth 1 -printf '%P\n' | sort | tr '\n' ' ')
  [ "$kalan_dosyalar" = "ayarlar.ini kelmor_debug.log kelmor_debug.log.1 musteri_tam_2026-01-01_00-00-00.zip " ] ||
    hata "after the uninstall the folder holds: ${kalan_dosyalar:-nothing}"

  # Installed again over the kept files, then once more over that install, as a newer version
  # is (the earlier install's uninstaller runs first): the settings stay as they were, and the
  # program, the shortcut and the entry are there again.
  kur_sessiz
  kur_sessiz
  cmp -s "$kopya/ayarlar.ini" "$klasor/ayarlar.ini" || hata "installing again changed ayarlar.ini"
  [ -f "$klasor/KelmorBackup.exe" ] || hata "installing again put no KelmorBackup.exe"
  [ -f "$kisayol" ] || hata "installing again left no Start-menu shortcut"
  [ "$(kayit InstallLocation)" = "$klasor_win" ] || hata "installing again left no installed-programs entry"
  rm -f "$klasor"/ayarlar.ini "$klasor"/kelmor_debug.log* "$klasor"/musteri_*
  kaldir_sessiz
  [ ! -e "$klasor" ] || hata "an uninstall with nothing of the user's left kept the folder: $(ls -A "$klasor" | tr '\n' ' ')"
  rm -rf "$kopya"
  return "$sonuc"
}
if [ -z "$desen" ] || [[ kurulum =~ $desen ]]; then
  asama kurulum kurulum_testi kurulum.txt "silent install, headless run, silent uninstall keeping the user's files" \
    "the setup program under Wine"
fi

echo "Wine results: $sonuclar (total $(($(date +%s) - toplam_sure)) s)"
echo "wine: $gecen passed, $kalan failed"
[ "$kalan" -eq 0 ]
