#!/usr/bin/env bash
# Cross-builds the program for Windows (x86_64, MinGW-w64) from this tree and gathers
# KelmorBackup.exe with every DLL and Qt plugin it needs into ${WIN_BUILD_DIR:-build-windows}/dist,
# a folder a Windows user can copy as it is.
#
# Needs the MinGW prefix of ../shared/windows (Qt, Connector/C in /opt/kelmor-mingw):
# made by its build-prefix.sh when /opt/kelmor-mingw/.ready is missing (unpacked from
# mingw-prefix.tar.zst when that lies beside it, else built from source, ~45 minutes).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WIN_BUILD_DIR:-$here/build-windows}
pfx=/opt/kelmor-mingw
paylasim=${KELMOR_SHARED_DIR:-$here/../shared}

bash "$here/scripts/install-deps.sh"
paketler=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 zstd binutils-mingw-w64-x86-64)
eksik=()
for p in "${paketler[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || eksik+=("$p")
done
if [ ${#eksik[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${eksik[@]}" </dev/null
fi
if [ ! -f "$pfx/.ready" ]; then
  [ -f "$paylasim/windows/build-prefix.sh" ] || { echo "missing: $paylasim/windows/build-prefix.sh" >&2; exit 1; }
  bash "$paylasim/windows/build-prefix.sh"
fi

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
if [ -f "$pfx/translations/qtbase_tr.qm" ]; then
  mkdir -p "$dist/translations"
  cp "$pfx/translations/qtbase_tr.qm" "$dist/translations/"
else
  echo "warning: $pfx/translations/qtbase_tr.qm missing: Qt's buttons will be English" >&2
fi
arama=("$pfx/bin" "$pfx/lib" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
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
sub=$(x86_64-w64-mingw32-objdump -p "$dist/KelmorBackup.exe" | sed -n 's/^Subsystem\s*//p')
echo "dist: $dist ($(find "$dist" -type f | wc -l) files, $(du -sh "$dist" | cut -f1)); subsystem: $sub"
