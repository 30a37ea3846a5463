#!/usr/bin/env bash
# Installs what is missing, builds, and starts Mareldo on the example list.
#   ./run.sh          the window (or, with no display, the command line's status)
#   ./run.sh --demo   the same with the stand-in compiler, so that builds work without VB6
set -euo pipefail
cd "$(dirname "$0")"

if [ "${1:-}" = "--demo" ]; then
    export MARELDO_VB6="$PWD/build/bin/vb6-standin"
fi

./scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc 2>/dev/null || echo 2)"
./examples/prepare.sh

# The example list names its projects relative to this folder.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set): analysing the example list with mareldo-cli instead."
    exec ./build/bin/mareldo-cli status examples/demo.vbc
fi
exec ./build/bin/mareldo examples/demo.vbc
