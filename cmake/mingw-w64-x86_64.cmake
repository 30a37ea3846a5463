# Cross-builds Mareldo for 64-bit Windows with Debian's mingw-w64 (posix threads, which Qt needs)
# against a static Qt 6 for Windows. The Qt prefix is $MARELDO_QT_WINDOWS, by default the one
# scripts/build-qt-windows.sh installs under ~/.cache/mareldo/. The host's Qt tools (moc, rcc, uic)
# come from /usr. Tests run under Wine when it is installed.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(DEFINED ENV{MARELDO_QT_WINDOWS} AND NOT "$ENV{MARELDO_QT_WINDOWS}" STREQUAL "")
    set(MARELDO_QT_WINDOWS "$ENV{MARELDO_QT_WINDOWS}")
else()
    set(MARELDO_QT_WINDOWS "$ENV{HOME}/.cache/mareldo/qt6-windows-6.4.2")
endif()
list(APPEND CMAKE_PREFIX_PATH "${MARELDO_QT_WINDOWS}")
set(QT_HOST_PATH /usr CACHE PATH "Host Qt whose tools the cross build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")

# The Qt prefix lies outside the mingw sysroot: packages and libraries are looked up in both.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${MARELDO_QT_WINDOWS}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# CTest starts every test program through Wine.
find_program(MARELDO_WINE wine)
if(MARELDO_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/wine/run-under-wine.sh")
endif()
