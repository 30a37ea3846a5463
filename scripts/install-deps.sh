#!/usr/bin/env bash
# Installs what building, running and testing Mareldo needs on Debian.
#   scripts/install-deps.sh          the build, the window, the tests and the checks
#                                    (clang-format, clang-tidy, shellcheck; python3 and strace
#                                    for the bench and its smoke test)
#   scripts/install-deps.sh --wine   also Wine and the cross compiler for the Wine end-to-end test
#                                    and the dialog tests (xdotool and imagemagick drive and
#                                    photograph the window there)
#   scripts/install-deps.sh --fuzz   also clang and its runtimes for the fuzzers
#   scripts/install-deps.sh --windows  also the mingw-w64 cross compiler (posix threads, as Qt
#                                      needs), Wine, what the window test under Wine uses, and
#                                      NSIS for the installer
#   scripts/install-deps.sh --packages  also what makes and checks the Debian package (lintian,
#                                       the desktop files' checkers, xdg-utils, man; the cross
#                                       compiler for the Windows runner it holds)
# Quick when everything is already there: apt is only asked for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  xvfb xauth openbox x11-utils bash-completion clang-format clang-tidy shellcheck python3 strace
)
for extra in "$@"; do
  case "$extra" in
  --wine) packages+=(wine wine64 g++-mingw-w64-x86-64 xdotool imagemagick) ;;
  --fuzz) packages+=(clang libclang-rt-14-dev) ;;
  --windows)
    packages+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64
      openbox xdotool imagemagick xz-utils nsis unzip)
    ;;
  --packages)
    packages+=(dpkg-dev file lintian desktop-file-utils appstream shared-mime-info xdg-utils man-db
      libglib2.0-bin xdotool imagemagick g++-mingw-w64-x86-64)
    ;;
  *) echo "usage: scripts/install-deps.sh [--wine] [--fuzz] [--windows] [--packages]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
