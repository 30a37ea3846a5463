#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#   ./test.sh          every test
#   ./test.sh --wine   every test, then the end-to-end build through the real Wine
#   ./test.sh --fuzz   every test, then each fuzzer of fuzz/ for 60 seconds
#   ./test.sh --windows  every test, then the Windows build with every test program under Wine and
#                        the window under Wine (tests/wine/windows-tests.sh)
set -euo pipefail
cd "$(dirname "$0")"

wine=false
fuzz=false
windows=false
for argument in "$@"; do
    case "$argument" in
    --wine) wine=true ;;
    --fuzz) fuzz=true ;;
    --windows) windows=true ;;
    *)
        echo "usage: ./test.sh [--wine] [--fuzz] [--windows]" >&2
        exit 2
        ;;
    esac
done

./scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen

run_suite() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" --parallel "$jobs"
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs"
}

echo "== Build and tests"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Build and tests under the address and undefined-behaviour sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DMARELDO_SANITIZE=ON

if $wine; then
    echo "== Building through the real Wine"
    bash tests/wine/wine-e2e.sh build/bin/mareldo-cli
fi

if $windows; then
    echo "== The Windows build, every test program under Wine, the window under Wine"
    ./scripts/install-deps.sh --windows
    ./scripts/build-qt-windows.sh
    bash tests/wine/windows-tests.sh
fi

if $fuzz; then
    echo "== Fuzzing the readers, 60 seconds each"
    bash fuzz/run.sh 60
fi
