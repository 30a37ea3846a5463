#!/usr/bin/env bash
# Installs what building, running and testing Mareldo needs on Debian.
#   scripts/install-deps.sh          the build, the window, the tests and the checks
#                                    (clang-format, clang-tidy, shellcheck; python3 and strace
#                                    for the bench and its smoke test; qt6ct for the dark-theme
#                                    window test; chromium for the HTML report test)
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
#   scripts/install-deps.sh --farm   also what runs the build farm test: rsync, Node.js and npm
#                                    when there is no node, and gitlab-ci-local from npm at the
#                                    version and lock of tests/farm/ (checked against the lock's
#                                    hashes, no install scripts run) into MARELDO_FARM_TOOLS
#                                    (default ~/.cache/mareldo/gitlab-ci-local-4.55.0)
# Quick when everything is already there: apt is only asked for what is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  xvfb xauth openbox x11-utils bash-completion clang-format clang-tidy shellcheck python3 strace
  qt6ct chromium
)
farm=false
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
  --farm)
    farm=true
    packages+=(rsync)
    # A Node.js installed otherwise (as from its own packages) is used as it is.
    command -v node >/dev/null || packages+=(nodejs npm)
    ;;
  *)
    echo "usage: scripts/install-deps.sh [--wine] [--fuzz] [--windows] [--packages] [--farm]" >&2
    exit 2
    ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if $farm; then
  # npm ci installs exactly what the lock names, each package checked against its hash; the
  # cache is made again whenever the lock changes.
  lock_folder=$(cd "$(dirname "$0")/../tests/farm" && pwd)
  tools=${MARELDO_FARM_TOOLS:-$HOME/.cache/mareldo/gitlab-ci-local-4.55.0}
  if [ ! -x "$tools/node_modules/.bin/gitlab-ci-local" ] ||
    ! cmp -s "$lock_folder/package-lock.json" "$tools/package-lock.json"; then
    echo "Installing gitlab-ci-local into $tools"
    mkdir -p "$tools"
    cp "$lock_folder/package.json" "$lock_folder/package-lock.json" "$tools/"
    (cd "$tools" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
  fi
fi
