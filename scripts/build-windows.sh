#!/usr/bin/env bash
# Cross-builds the program for Windows (x86_64, MinGW-w64) from this tree and gathers
# KelmorBackup.exe with every DLL and Qt plugin it needs into ${WIN_BUILD_DIR:-build-windows}/dist,
# a folder a Windows user can copy as it is, and packs that folder into the setup program
# KelmorBackup-<version>-kurulum.exe beside it (NSIS: packaging/windows/kurulum.nsi; needs makensis,
# which scripts/install-deps.sh --windows installs).
#
# Needs the MinGW prefix (Qt and Connector/C in /opt/kelmor-mingw, ISA-L in
# /opt/kelmor-mingw-isal), which scripts/windows/mingw-prefix.sh installs: from a packed prefix
# when there is one (KELMOR_MINGW_PREFIX_TAR, or the shared folder's), else, with
# --prefix-from-source, built from Debian's sources (about 45 minutes on 2 cores, once).
#
#   scripts/build-windows.sh [--prefix-from-source]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WIN_BUILD_DIR:-$here/build-windows}
pfx=/opt/kelmor-mingw
onek_arg=()
for a in "$@"; do
  case "$a" in
  --prefix-from-source) onek_arg=(--from-source) ;;
  *) echo "usage: $0 [--prefix-from-source]" >&2; exit 2 ;;
  esac
done

bash "$here/scripts/windows/mingw-prefix.sh" "${onek_arg[@]}" </dev/null
# makensis for the setup program, asked for before the long build and not after it.
command -v makensis >/dev/null || bash "$here/scripts/install-deps.sh" --windows

gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" "${gen[@]}" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMOR_WERROR=ON
fi
cmake --build "$build" -j"$(nproc)"

# ---- dist/: the executable, the plugins Qt loads, and every DLL they import ----
dist="$build/dist"
rm -rf "$dist"
mkdir -p "$dist/platforms" "$dist/styles" "$dist/imageformats"
cp "$build/app/KelmorBackup.exe" "$dist/"
cp "$pfx/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$pfx/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
cp "$pfx/plugins/imageformats/qico.dll" "$dist/imageformats/"
# Qt's own buttons and dialogs in Turkish: the program looks in translations/ beside itself.
# The MinGW prefix carries no translations; a .qm file is the same on every system, so Debian's
# own (qt6-translations-l10n, for the same Qt version) serves when the prefix has none.
qm=""
for k in "$pfx/translations" /usr/share/qt6/translations; do
  [ -f "$k/qtbase_tr.qm" ] && { qm=$k/qtbase_tr.qm; break; }
done
if [ -n "$qm" ]; then
  mkdir -p "$dist/translations"
  cp "$qm" "$dist/translations/"
else
  echo "warning: no qtbase_tr.qm found: Qt's buttons will be English" >&2
fi
arama=("$pfx/bin" "$pfx/lib" /opt/kelmor-mingw-curl/bin /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
# DLLs every Windows has; anything else must travel in dist/.
sistem='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|ws2_32|msvcrt|comdlg32|comctl32|imm32|winmm|version|crypt32|secur32|bcrypt|ncrypt|dwmapi|uxtheme|shlwapi|netapi32|userenv|wtsapi32|mpr|authz|dnsapi|iphlpapi|setupapi|shcore|winspool\.drv|d3d9|d3d11|d3d12|dxgi|dwrite|d2d1|opengl32|rpcrt4|ntdll|api-ms-win-.*)\.dll$'
bul() { for k in "${arama[@]}"; do [ -f "$k/$1" ] && { echo "$k/$1"; return 0; }; done; return 1; }
eksik_dll=()
kuyruk=("$dist/KelmorBackup.exe" "$dist"/platforms/*.dll "$dist"/styles/*.dll "$dist"/imageformats/*.dll)
while [ ${#kuyruk[@]} -gt 0 ]; do
  f=${kuyruk[0]}
  kuyruk=("${kuyruk[@]:1}")
  while read -r dll; do
    [ -n "$dll" ] || continue
    kucuk=$(tr 'A-Z' 'a-z' <<<"$dll")
    [ -f "$dist/$dll" ] && continue
    grep -qiE "$sistem" <<<"$kucuk" && continue
    if yol=$(bul "$dll"); then
      cp "$yol" "$dist/"
      kuyruk+=("$dist/$dll")
    else
      eksik_dll+=("$dll (needed by $(basename "$f"))")
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p')
done
if [ ${#eksik_dll[@]} -gt 0 ]; then
  printf 'missing DLL: %s\n' "${eksik_dll[@]}" >&2
  exit 1
fi
# The debug sections stay in the build tree; the folder a user copies carries none.
find "$dist" -type f \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-debug {} +
sub=$(x86_64-w64-mingw32-objdump -p "$dist/KelmorBackup.exe" | sed -n 's/^Subsystem\s*//p')
echo "dist: $dist ($(find "$dist" -type f | wc -l) files, $(du -sh "$dist" | cut -f1)); subsystem: $sub"

# ---- the setup program: dist/ packed with NSIS. The uninstaller must delete what was installed
# by name (the folder also holds the user's settings, logs and maybe backups), so both lists of
# files are written here from dist/ as it is now.
surum=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$surum" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
liste=$build/kurulum
rm -rf "$liste"
mkdir -p "$liste"
# A path in dist/ ("./platforms/x.dll", ".") as NSIS names it under the install folder.
yer() {
  local y=${1#.}
  y=${y#/}
  # shellcheck disable=SC2016 # $INSTDIR is NSIS's, written as it is
  printf '$INSTDIR%s' "${y:+\\${y//\//\\}}"
}
while IFS= read -r -d '' k; do
  case "$k" in *'"'* | *'$'*) echo "a name NSIS would misread in dist/: $k" >&2; exit 1 ;; esac
done < <(cd "$dist" && find . -print0)
{
  while IFS= read -r -d '' k; do
    printf 'SetOutPath "%s"\n' "$(yer "$k")"
    while IFS= read -r -d '' f; do
      printf 'File "%s"\n' "$dist/${f#./}"
    done < <(cd "$dist" && find "$k" -mindepth 1 -maxdepth 1 -type f -print0 | sort -z)
  done < <(cd "$dist" && find . -type d -print0 | sort -z)
} >"$liste/kur.nsh"
{
  while IFS= read -r -d '' f; do
    printf 'Delete "%s"\n' "$(yer "$f")"
  done < <(cd "$dist" && find . -type f -print0 | sort -z)
  # The deepest folders first; RMDir without /r leaves one that still holds anything.
  while IFS= read -r -d '' k; do
    printf 'RMDir "%s"\n' "$(yer "$k")"
  done < <(cd "$dist" && find . -mindepth 1 -type d -print0 | sort -rz)
} >"$liste/kaldir.nsh"
kurulum=$build/KelmorBackup-$surum-kurulum.exe
makensis -V2 -INPUTCHARSET UTF8 -DSURUM="$surum" -DDOSYALAR="$liste" -DSIMGE="$here/packaging/simgeler/kelmorbackup.ico" \
  -DCIKTI="$kurulum" "$here/packaging/windows/kurulum.nsi"
echo "setup program: $kurulum ($(du -h "$kurulum" | cut -f1))"
