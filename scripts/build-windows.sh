#!/usr/bin/env bash
# Cross-builds the program for Windows (x86_64, MinGW-w64) from this tree and gathers
# KelmorBackup.exe with every DLL and Qt plugin it needs into ${WIN_BUILD_DIR:-build-windows}/dist,
# a folder a Windows user can copy as it is.
#
# Needs the MinGW prefix of the shared windows/ folder (Qt, Connector/C in
# /opt/kelmor-mingw): made by its build-prefix.sh when /opt/kelmor-mingw/.ready is missing
# (unpacked from mingw-prefix.tar.zst when that lies beside it, else built from source, ~45
# minutes). The shared folder is KELMOR_SHARED_DIR, by default ../shared beside this repository,
# else /work/shared. ISA-L, which that prefix lacks, is built here from Debian's source into
# /opt/kelmor-mingw-isal (a few seconds; once per machine).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${WIN_BUILD_DIR:-$here/build-windows}
pfx=/opt/kelmor-mingw
isal=/opt/kelmor-mingw-isal
if [ -n "${KELMOR_SHARED_DIR:-}" ]; then
  paylasim=$KELMOR_SHARED_DIR
elif [ -d "$here/../shared/windows" ]; then
  paylasim=$here/../shared
else
  paylasim=/work/shared
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
bash "$here/scripts/install-deps.sh" --windows
if [ ! -f "$pfx/.ready" ]; then
  [ -f "$paylasim/windows/build-prefix.sh" ] || {
    echo "missing: $paylasim/windows/build-prefix.sh (set KELMOR_SHARED_DIR to the shared folder)" >&2
    exit 1
  }
  $SUDO bash "$paylasim/windows/build-prefix.sh" </dev/null
fi

# ---- ISA-L for MinGW: Debian's own source of the version the Linux build uses, static ----
if [ ! -f "$isal/.ready" ]; then
  surum=$(dpkg-query -W -f='${Version}' libisal-dev)
  is=$(mktemp -d "${TMPDIR:-/tmp}/kelmor-isal.XXXXXX")
  if ! apt-cache showsrc libisal 2>/dev/null | grep -q "^Version: $surum\$"; then
    # A deb-src twin of the machine's Debian sources (build-prefix.sh makes the same file).
    if [ ! -f /etc/apt/sources.list.d/debian-src.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    fi
    $SUDO apt-get update -q
  fi
  (cd "$is" && apt-get source -q "libisal=$surum" </dev/null)
  kaynak=$(find "$is" -mindepth 1 -maxdepth 1 -type d -name 'libisal-*' | head -n1)
  # Only what the ZIP layer uses: deflate, inflate and the CRCs. MinGW objects need yasm.
  make -C "$kaynak" -f Makefile.unx arch=mingw units='igzip crc' -j"$(nproc)" lib >"$is/make.log" 2>&1 || {
    tail -n 30 "$is/make.log" >&2
    exit 1
  }
  $SUDO mkdir -p "$isal/lib/pkgconfig" "$isal/include/isa-l"
  $SUDO cp "$kaynak/bin/isa-l.a" "$isal/lib/libisal.a"
  $SUDO cp "$kaynak/include/"*.h "$isal/include/isa-l/"
  $SUDO tee "$isal/lib/pkgconfig/libisal.pc" >/dev/null <<EOT
prefix=$isal
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libisal
Description: Intel(R) Intelligent Storage Acceleration Library (MinGW cross build, static)
Version: ${surum%%-*}
Libs: -L\${libdir} -lisal
Cflags: -I\${includedir}
EOT
  $SUDO touch "$isal/.ready"
  rm -rf "$is"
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
# The debug sections stay in the build tree; the folder a user copies carries none.
find "$dist" -type f \( -name '*.exe' -o -name '*.dll' \) -exec x86_64-w64-mingw32-strip --strip-debug {} +
sub=$(x86_64-w64-mingw32-objdump -p "$dist/KelmorBackup.exe" | sed -n 's/^Subsystem\s*//p')
echo "dist: $dist ($(find "$dist" -type f | wc -l) files, $(du -sh "$dist" | cut -f1)); subsystem: $sub"
