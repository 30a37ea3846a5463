#!/usr/bin/env bash
# Builds Mareldo in Release with the benchmark programs, makes the synthetic trees in a temporary
# folder, times every case against its floor and prints one table of ratios (bench/measure.py).
#   bench/run.sh [--runs N] [--keep] [--only CASE...]
#   bench/run.sh --smoke BIN
#     --runs N     timed runs of each side (default 5; at least 5 for figures worth quoting)
#     --keep       keep the temporary folder (its path is printed)
#     --only ...   some of: status find open build jobs memory exact growth
#     --smoke BIN  every case once on small trees with the programs already built in BIN, judged
#                  on its checks alone: a test that the bench still builds and does its work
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
smoke=
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --only) shift; while [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; do only+=("$1"); shift; done ;;
    --smoke) smoke=$2; runs=1; shift 2 ;;
    *) echo "usage: bench/run.sh [--runs N] [--keep] [--only CASE...] | --smoke BIN" >&2; exit 2 ;;
    esac
done

say() { echo "bench: [$(printf '%4d' "$SECONDS") s] $*" >&2; }
wants() { [ ${#only[@]} -eq 0 ] || [[ " ${only[*]} " == *" $1 "* ]]; }

if [ -n "$smoke" ]; then
    bin=$smoke
else
    say "building in Release in $build"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 2
    cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" \
        --target mareldo-cli vb6-standin floor_status window_bench >/dev/null || exit 2
    bin=$build/bin
fi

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

# gen WHAT KIND COUNT_OPTION FULL SMOKE [OPTION...]: a tree of FULL items, or SMOKE with --smoke.
gen() {
    local what=$1 kind=$2 option=$3 count=$4
    [ -n "$smoke" ] && count=$5
    shift 5
    say "generating $what: $count"
    python3 "$here/gen_tree.py" "$kind" "$@" "$option" "$count" >/dev/null || exit 2
}
# Fixed seeds: every run times the same trees.
if wants status; then
    gen "projects x 30 sources" projects --projects 2000 40 "$trees/status" --sources 30 --seed 1
fi
if wants open || wants memory; then
    gen "projects x 3 sources for the window" projects --projects 50000 60 "$trees/large" \
        --sources 3 --seed 5
fi
if wants find; then
    gen "files" files --files 200000 2000 "$trees/files" --seed 2
fi
if wants build || wants jobs; then
    gen "projects x 10 sources to build" projects --projects 200 20 "$trees/build" --sources 10 --seed 3
fi
if wants memory; then
    gen "projects x 3 sources" projects --projects 10000 100 "$trees/memory" --sources 3 --seed 4
fi
if wants growth; then
    # 1, 2, 4 and 8 times a tree, for the growth of status and find.
    for k in 1 2 4 8; do
        gen "projects x 30 sources, x$k" projects --projects $((400 * k)) $((4 * k)) \
            "$trees/growth-status-$k" --sources 30 --seed 6
        gen "files, x$k" files --files $((25000 * k)) $((200 * k)) "$trees/growth-files-$k" --seed 7
    done
fi
if wants exact; then
    # The status tree again: the exact check's case builds it and touches its sources.
    gen "projects x 30 sources for the exact check" projects --projects 2000 40 "$trees/exact" \
        --sources 30 --seed 1
fi

set +e
BENCH_ELAPSED=$SECONDS python3 "$here/measure.py" --bin "$bin" --trees "$trees" --runs "$runs" \
    ${smoke:+--checks-only} ${only[@]+--only "${only[@]}"}
status=$?
set -e
exit $status
