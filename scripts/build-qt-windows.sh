#!/usr/bin/env bash
# Makes the static Qt 6 for 64-bit Windows that the cross build links (cmake/mingw-w64-x86_64.cmake):
# Core, Gui, Widgets and Test with the Windows platform plugin, built with Debian's mingw-w64
# (posix threads) from Debian's own qt6-base source, the same version as the host's qt6-base-dev,
# whose moc, rcc and uic the cross build runs.
#
#   scripts/build-qt-windows.sh
#
# Installs into $MARELDO_QT_WINDOWS, by default ~/.cache/mareldo/qt6-windows-VERSION, outside the
# repository. Building takes about an hour on two cores, so:
#   - a prefix that is already complete for this version is left as it is;
#   - a prebuilt archive of the same prefix ($MARELDO_QT_WINDOWS_ARCHIVE, by default the one in
#     ../shared/qt6-windows/ beside the repository) is unpacked instead when its sha256 is the one
#     below;
#   - otherwise the source is fetched with apt-get source and built. MARELDO_QT_BUILD_DIR (default
#     ~/.cache/mareldo/qt-build) keeps the source and the build folder, so an interrupted build
#     goes on where it stopped.
# MARELDO_QT_CONFIGURE_ONLY=1 stops after configuring, to check the set-up in minutes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || {
    echo "build-qt-windows: qt6-base-dev is not installed (scripts/install-deps.sh)" >&2
    exit 1
}
version=${host_version%%+*}
prefix=${MARELDO_QT_WINDOWS:-$HOME/.cache/mareldo/qt6-windows-$version}
archive=${MARELDO_QT_WINDOWS_ARCHIVE:-$top/../shared/qt6-windows/qt6-$version-windows-x64-static.tar.xz}
archive_sha256=261b7ff086ab9f1c4e931aeabfefe226f062b28ab3d088ac1a01c88d1422ea5f

# Complete: the CMake package, the Windows platform plugin and the version the host has.
is_complete() {
    [[ -f $prefix/lib/cmake/Qt6/Qt6Config.cmake && -f $prefix/plugins/platforms/libqwindows.a ]] &&
        grep -q "QT_VERSION_STR \"$version\"" "$prefix/include/QtCore/qconfig.h" 2>/dev/null
}

if is_complete; then
    echo "build-qt-windows: Qt $version for Windows is ready in $prefix"
    exit 0
fi

if [[ -f $archive ]]; then
    echo "build-qt-windows: checking $archive"
    if [[ $(sha256sum "$archive" | cut -d' ' -f1) == "$archive_sha256" ]]; then
        parent=$(dirname "$prefix")
        mkdir -p "$parent"
        unpack=$(mktemp -d "$parent/.unpack.XXXXXX")
        tar -xJf "$archive" -C "$unpack"
        rm -rf "$prefix"
        mv "$unpack/qt6-windows-$version" "$prefix"
        rm -rf "$unpack"
        if is_complete; then
            echo "build-qt-windows: unpacked Qt $version for Windows into $prefix"
            exit 0
        fi
        echo "build-qt-windows: the archive does not hold Qt $version for Windows; building" >&2
    else
        echo "build-qt-windows: $archive has another sha256; building instead" >&2
    fi
fi

"$top/scripts/install-deps.sh" --windows
work=${MARELDO_QT_BUILD_DIR:-$HOME/.cache/mareldo/qt-build}
mkdir -p "$work"
cd "$work"

source_dir=qtbase-everywhere-src-$version
if [[ ! -d $source_dir ]]; then
    if ! ls qt6-base_"$version"*.orig.tar.xz >/dev/null 2>&1; then
        # The source of the very version installed, from the suite apt already uses.
        if ! apt-get source --download-only "qt6-base=$host_version" >/dev/null 2>&1; then
            sudo=""
            [[ $(id -u) -eq 0 ]] || sudo=sudo
            list=/etc/apt/sources.list.d/mareldo-qt6-source.sources
            echo "build-qt-windows: adding the Debian source archive ($list)"
            sed -n '/^Types:/,/^$/p' /etc/apt/sources.list.d/debian.sources |
                sed 's/^Types: deb$/Types: deb-src/' | $sudo tee "$list" >/dev/null
            $sudo apt-get update -qq
            apt-get source --download-only "qt6-base=$host_version"
        fi
    fi
    tar -xJf qt6-base_"$version"*.orig.tar.xz
fi

# The cross compiler for Qt itself: everything from the mingw sysroot.
cat >mingw.cmake <<'T'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
T

# Only what Mareldo uses; every third-party library bundled, so that nothing but the system's
# DLLs is needed. Without OpenGL the Windows plugin needs dynamicgl off; Debian's source lacks the
# tablet header.
cmake -S "$source_dir" -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/mingw.cmake" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DINPUT_openssl=no -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF
if [[ ${MARELDO_QT_CONFIGURE_ONLY:-} == 1 ]]; then
    echo "build-qt-windows: configured in $work/build"
    exit 0
fi
cmake --build build --parallel "${MARELDO_QT_JOBS:-2}"
cmake --install build
is_complete
echo "build-qt-windows: built Qt $version for Windows into $prefix"
