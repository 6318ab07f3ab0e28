#!/usr/bin/env bash
# The MinGW-w64 prefix the Windows build links against, made from Debian's own source
# packages: Qt (Core, Gui, Widgets, Test; the windows and offscreen platform plugins) and
# MariaDB Connector/C (Schannel TLS) in /opt/kelmor-mingw, ISA-L (deflate, inflate, CRCs;
# static) in /opt/kelmor-mingw-isal, and libcurl (SMTP and HTTP with Schannel TLS) in
# /opt/kelmor-mingw-curl. Run as root, or as a user with sudo.
#
#   scripts/windows/mingw-prefix.sh [--from-source | --check]
#
# The Qt and Connector/C prefix comes, in this order, from:
#   1. /opt/kelmor-mingw/.ready: installed already, nothing to do;
#   2. a packed prefix (a cache of what step 3 makes, tar.zst with one top folder):
#      KELMOR_MINGW_PREFIX_TAR, else windows/mingw-prefix.tar.zst of the shared folder beside
#      this repository (KELMOR_SHARED_DIR, by default ../shared); unpacked in seconds;
#   3. with --from-source only: built here (about 45 minutes on 2 cores, 3 GB in
#      KELMOR_MINGW_WORK, default /var/tmp/kelmor-mingw-build).
# Without any of them it says so and exits with 3. ISA-L and libcurl, which a packed prefix
# lacks, are small and always built here on top of it (a few minutes, once per machine), of
# the versions the Linux build uses.
# --check: exits 0 when step 1 or 2 would give a prefix, 3 when not; changes nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
# Other places are for trying a recipe beside a working prefix (a packed prefix names
# /opt/kelmor-mingw in its pkg-config files: unpack it only there).
pfx=${KELMOR_MINGW_PREFIX:-/opt/kelmor-mingw}
isal=${KELMOR_MINGW_ISAL:-/opt/kelmor-mingw-isal}
curl=${KELMOR_MINGW_CURL:-/opt/kelmor-mingw-curl}
work=${KELMOR_MINGW_WORK:-/var/tmp/kelmor-mingw-build}
hedef=x86_64-w64-mingw32
kip=cache
case "${1:-}" in
--from-source) kip=source ;;
--check) kip=check ;;
"") ;;
*) echo "usage: $0 [--from-source | --check]" >&2; exit 2 ;;
esac
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

paketli_onek() {
  if [ -n "${KELMOR_MINGW_PREFIX_TAR:-}" ]; then
    [ -f "$KELMOR_MINGW_PREFIX_TAR" ] || { echo "KELMOR_MINGW_PREFIX_TAR: no such file: $KELMOR_MINGW_PREFIX_TAR" >&2; return 1; }
    echo "$KELMOR_MINGW_PREFIX_TAR"
    return 0
  fi
  local f="${KELMOR_SHARED_DIR:-$here/../shared}/windows/mingw-prefix.tar.zst"
  [ -f "$f" ] && { echo "$f"; return 0; }
  return 1
}

if [ "$kip" = check ]; then
  [ -f "$pfx/.ready" ] || paketli_onek >/dev/null 2>&1 || exit 3
  exit 0
fi

bash "$here/scripts/install-deps.sh" --windows
# shellcheck source=../lib/deb-src.sh
source "$here/scripts/lib/deb-src.sh"

# ---- the toolchain file for the prefix's own builds ----
# Not the project's cmake/mingw64.cmake: that one runs test programs through Wine and makes
# pkg-config see only a finished prefix, neither of which holds while the prefix is made.
arac_dosyasi() {
  cat >"$work/mingw64.cmake" <<EOT
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $hedef-gcc-posix)
set(CMAKE_CXX_COMPILER $hedef-g++-posix)
set(CMAKE_RC_COMPILER $hedef-windres)
set(CMAKE_AR $hedef-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB $hedef-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_FIND_ROOT_PATH /usr/$hedef $pfx)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOT
}

# Qt of exactly the host's version: its moc, rcc and uic (qt6-base-dev) build the target's code.
qt_kur() {
  local surum klasor
  surum=$(dpkg-query -W -f='${Version}' qt6-base-dev)
  klasor=$work/qt6-base-${surum%-*}
  [ -d "$klasor" ] || (cd "$work" && apt-get source -q "qt6-base=$surum" </dev/null)
  # Qt 6.4's windows plugin uses a DirectWrite class that QtGui builds only with Direct2D on;
  # Direct2D stays off (no Direct2D plugin is shipped), so that use follows the same switch.
  sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    "$klasor/src/plugins/platforms/windows/qwindowsintegration.cpp"
  local ozellik=(
    # what the program uses
    -DFEATURE_widgets=ON -DFEATURE_testlib=ON -DFEATURE_dbus=ON -DFEATURE_dbus_linked=OFF
    # what it does not: less to build and to ship
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_tabletevent=OFF -DFEATURE_jpeg=OFF
    -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_pkg_config=OFF
    # the third-party code Qt bundles, since the MinGW side has none of Debian's libraries
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
  )
  cmake -S "$klasor" -B "$work/qt-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$pfx" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF "${ozellik[@]}"
  ninja -C "$work/qt-build"
  $SUDO cmake --install "$work/qt-build"
}

# Connector/C is the libmariadb/ folder of Debian's mariadb source: only that part is unpacked.
connector_kur() {
  local surum kok tarball
  surum=$(apt-cache policy libmariadb-dev | sed -n 's/^ *Candidate: //p')
  kok=$work/mariadb
  mkdir -p "$kok"
  tarball=$(find "$kok" -maxdepth 1 -name "mariadb_${surum#*:}*.orig.tar.gz" | head -n1)
  if [ -z "$tarball" ]; then
    (cd "$kok" && apt-get source -q --download-only "mariadb=$surum" </dev/null >&2)
    tarball=$(find "$kok" -maxdepth 1 -name 'mariadb_*.orig.tar.gz' | head -n1)
  fi
  local ust
  ust=$(tar -tzf "$tarball" | head -n1 | cut -d/ -f1)
  [ -d "$kok/$ust/libmariadb" ] || tar -C "$kok" -xzf "$tarball" --wildcards "$ust/libmariadb/*"
  cmake -S "$kok/$ust/libmariadb" -B "$work/connector-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_INSTALL_PREFIX="$pfx" -DINSTALL_LIBDIR=lib -DINSTALL_INCLUDEDIR=include/mariadb \
    -DINSTALL_PLUGINDIR=lib/mariadb/plugin -DINSTALL_BINDIR=bin \
    -DWITH_SSL=SCHANNEL -DWITH_EXTERNAL_ZLIB=ON -DWITH_UNIT_TESTS=OFF -DWITH_CURL=OFF -DWITH_MSI=OFF
  ninja -C "$work/connector-build"
  $SUDO cmake --install "$work/connector-build"
  # Connector/C writes no .pc file for Windows; the project finds it through pkg-config.
  local cc_surum
  cc_surum=$(sed -n 's/^ *SET(CPACK_PACKAGE_VERSION_\(MAJOR\|MINOR\|PATCH\) \([0-9]*\)).*/\2/Ip' \
    "$kok/$ust/libmariadb/CMakeLists.txt" | paste -sd.)
  $SUDO mkdir -p "$pfx/lib/pkgconfig"
  $SUDO tee "$pfx/lib/pkgconfig/libmariadb.pc" >/dev/null <<EOT
prefix=$pfx
libdir=\${prefix}/lib
includedir=\${prefix}/include/mariadb

Name: libmariadb
Description: MariaDB Connector/C (MinGW cross build, from mariadb ${surum#*:})
Version: ${cc_surum:-0}
Libs: -L\${libdir} -llibmariadb
Cflags: -I\${includedir}
EOT
}

# Only what the ZIP layer uses: deflate, inflate and the CRCs (MinGW objects need yasm).
isal_kur() {
  local surum klasor
  surum=$(dpkg-query -W -f='${Version}' libisal-dev)
  klasor=$work/isal-$surum
  if [ ! -d "$klasor" ]; then
    mkdir -p "$klasor"
    (cd "$klasor" && apt-get source -q "libisal=$surum" </dev/null >&2)
  fi
  local kaynak
  kaynak=$(find "$klasor" -mindepth 1 -maxdepth 1 -type d -name 'libisal-*' | head -n1)
  make -C "$kaynak" -f Makefile.unx arch=mingw units='igzip crc' -j"$(nproc)" lib >"$klasor/make.log" 2>&1 || {
    tail -n 30 "$klasor/make.log" >&2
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
}

# libcurl as a DLL with Schannel for TLS: mail (SMTP, STARTTLS, SMTPS) and heartbeats
# (HTTP, HTTPS) and nothing else, so it needs no library the prefix lacks.
curl_kur() {
  local surum klasor kaynak
  surum=$(dpkg-query -W -f='${Version}' libcurl4-openssl-dev)
  klasor=$work/curl-$surum
  if [ ! -d "$klasor" ]; then
    mkdir -p "$klasor"
    (cd "$klasor" && apt-get source -q "curl=$surum" </dev/null)
  fi
  kaynak=$(find "$klasor" -mindepth 1 -maxdepth 1 -type d -name 'curl-*' | head -n1)
  [ -f "$work/mingw64.cmake" ] || arac_dosyasi
  cmake -S "$kaynak" -B "$work/curl-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$work/mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$curl" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF \
    -DBUILD_TESTING=OFF -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DENABLE_MANUAL=OFF \
    -DCURL_DISABLE_DICT=ON -DCURL_DISABLE_FILE=ON -DCURL_DISABLE_FTP=ON -DCURL_DISABLE_GOPHER=ON \
    -DCURL_DISABLE_IMAP=ON -DCURL_DISABLE_MQTT=ON -DCURL_DISABLE_POP3=ON -DCURL_DISABLE_RTSP=ON \
    -DCURL_DISABLE_TELNET=ON -DCURL_DISABLE_TFTP=ON -DCURL_DISABLE_SMB=ON >"$klasor/cmake.log" 2>&1 ||
    { tail -n 30 "$klasor/cmake.log" >&2; exit 1; }
  ninja -C "$work/curl-build" >"$klasor/ninja.log" 2>&1 || { tail -n 30 "$klasor/ninja.log" >&2; exit 1; }
  $SUDO cmake --install "$work/curl-build" >/dev/null
  $SUDO touch "$curl/.ready"
}

if [ ! -f "$pfx/.ready" ]; then
  if tar=$(paketli_onek); then
    echo "unpacking the MinGW prefix $tar into $pfx"
    $SUDO mkdir -p "$pfx"
    zstd -dc "$tar" | $SUDO tar -C "$pfx" --strip-components=1 -xf -
  elif [ "$kip" = source ]; then
    echo "building the MinGW prefix from Debian's sources into $pfx (about 45 minutes on 2 cores)"
    mkdir -p "$work"
    kelmor_deb_src_ac
    arac_dosyasi
    qt_kur
    connector_kur
  else
    echo "no MinGW prefix: none in $pfx, no packed one (KELMOR_MINGW_PREFIX_TAR); build one with $0 --from-source" >&2
    exit 3
  fi
  $SUDO touch "$pfx/.ready"
fi
if [ ! -f "$isal/.ready" ]; then
  mkdir -p "$work"
  kelmor_deb_src_ac
  isal_kur
fi
if [ ! -f "$curl/.ready" ]; then
  mkdir -p "$work"
  kelmor_deb_src_ac
  curl_kur
fi
echo "MinGW prefix ready: $pfx, $isal, $curl"
