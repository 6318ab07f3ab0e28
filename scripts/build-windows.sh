#!/usr/bin/env bash
# Cross-builds the program for Windows (x86_64, MinGW-w64) from this tree and gathers
# KelmorBackup.exe with every DLL and Qt plugin it needs into ${WIN_BUILD_DIR:-build-windows}/dist,
# a folder a Windows user can copy as it is.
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
