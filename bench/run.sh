#!/usr/bin/env bash
# Builds Mareldo in Release with the benchmark programs, makes the synthetic trees in a temporary
# folder, times every case against its floor and prints one table of ratios (bench/measure.py).
#   bench/run.sh [--runs N] [--keep] [--only CASE...]
#     --runs N    timed runs of each side (default 5; at least 5 for figures worth quoting)
#     --keep      keep the temporary folder (its path is printed)
#     --only ...  some of: status find open build memory
# BENCH_BUILD_DIR names the build folder (default build-bench/ at the top of the repository).
# Progress goes to standard error, the table to standard output. Exit code 0 when every target
# is met, 1 when one is missed or a run did not do its work, 2 when the set-up failed.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${BENCH_BUILD_DIR:-$top/build-bench}

runs=5
keep=0
only=()
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --only) shift; while [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; do only+=("$1"); shift; done ;;
    *) echo "usage: bench/run.sh [--runs N] [--keep] [--only CASE...]" >&2; exit 2 ;;
    esac
done

say() { echo "bench: [$(printf '%4d' "$SECONDS") s] $*" >&2; }
wants() { [ ${#only[@]} -eq 0 ] || [[ " ${only[*]} " == *" $1 "* ]]; }

say "building in Release in $build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 2
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" \
    --target mareldo-cli vb6-standin floor_status window_bench >/dev/null || exit 2

trees=$(mktemp -d "${TMPDIR:-/tmp}/mareldo-bench.XXXXXX")
# shellcheck disable=SC2317 # called by the trap below
cleanup() {
    if [ "$keep" = 1 ]; then
        say "the trees are kept in $trees"
    else
        rm -rf "$trees"
    fi
}
trap cleanup EXIT

gen() {
    say "generating $1"
    shift
    python3 "$here/gen_tree.py" "$@" >/dev/null || exit 2
}
# Fixed seeds: every run times the same trees.
if wants status || wants open; then
    gen "2,000 projects x 30 sources" projects "$trees/status" --projects 2000 --sources 30 --seed 1
fi
if wants find; then
    gen "a tree of 200,000 files" files "$trees/files" --files 200000 --seed 2
fi
if wants build; then
    gen "200 projects x 10 sources to build" projects "$trees/build" --projects 200 --sources 10 --seed 3
fi
if wants memory; then
    gen "10,000 projects x 3 sources" projects "$trees/memory" --projects 10000 --sources 3 --seed 4
fi

set +e
BENCH_ELAPSED=$SECONDS python3 "$here/measure.py" --bin "$build/bin" --trees "$trees" --runs "$runs" \
    ${only[@]+--only "${only[@]}"}
status=$?
set -e
exit $status
