# Cross-building for Windows (x86_64-w64-mingw32, posix threads) on Debian against the
# MinGW prefix of scripts/windows/mingw-prefix.sh (Qt, Connector/C; default /opt/kelmor-mingw).
# scripts/build-windows.sh uses it; by hand: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_hedef x86_64-w64-mingw32)
set(KELMOR_MINGW_PREFIX /opt/kelmor-mingw CACHE PATH "MinGW prefix with Qt and Connector/C")
# ISA-L and libcurl live in prefixes of their own (the same script builds them on top of a
# packed prefix, which lacks them).
set(KELMOR_MINGW_ISAL /opt/kelmor-mingw-isal CACHE PATH "MinGW prefix with ISA-L (static)")
set(KELMOR_MINGW_CURL /opt/kelmor-mingw-curl CACHE PATH "MinGW prefix with libcurl (DLL, Schannel)")
# try_compile projects load this file again: they must see the same prefixes.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELMOR_MINGW_PREFIX KELMOR_MINGW_ISAL KELMOR_MINGW_CURL)

set(CMAKE_C_COMPILER ${_hedef}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_hedef}-g++-posix)
set(CMAKE_RC_COMPILER ${_hedef}-windres)
set(CMAKE_AR ${_hedef}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_hedef}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${_hedef} ${KELMOR_MINGW_PREFIX} ${KELMOR_MINGW_ISAL} ${KELMOR_MINGW_CURL})
set(CMAKE_PREFIX_PATH ${KELMOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# moc, uic and rcc come from Debian's Qt of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# pkg-config sees only the prefix's .pc files: the Linux ones would match silently.
set(ENV{PKG_CONFIG_LIBDIR} ${KELMOR_MINGW_PREFIX}/lib/pkgconfig:${KELMOR_MINGW_ISAL}/lib/pkgconfig:${KELMOR_MINGW_CURL}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Test programs run through Wine (scripts/test-windows.sh sets up its prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
