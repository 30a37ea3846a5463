#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a while.
#   fuzz/run.sh [SECONDS]     each target for SECONDS (default 60), one after the other
# FUZZ_BUILD_DIR names the build folder (default build-fuzz/ at the top of the repository);
# FUZZ_TARGETS names some of the targets (blank-separated) instead of all of them.
# The seeds in fuzz/corpus/<target>/ and the dictionary fuzz/<target>.dict are only read: what a
# run finds goes to <build>/corpus/<target>/, and an input that fails to <build>/artifacts/<target>/.
# Prints per target the executions done and whether it found anything; exit code 1 when a target
# failed, 2 when the set-up did.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
build=${FUZZ_BUILD_DIR:-$top/build-fuzz}
seconds=${1:-60}
read -r -a targets <<<"${FUZZ_TARGETS:-fuzz_vbp_reader fuzz_ini fuzz_result_log fuzz_build_rule}"

case $seconds in
'' | *[!0-9]*)
    echo "usage: fuzz/run.sh [SECONDS]" >&2
    exit 2
    ;;
esac

# clang and its runtime (libFuzzer, the sanitizers, LeakSanitizer among them), from the
# project's one install list.
"$top/scripts/install-deps.sh" --fuzz || exit 2

echo "== Building the fuzz targets in $build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 2
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" >/dev/null || exit 2

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    artifacts=$build/artifacts/$target/
    output=$build/$target.log
    mkdir -p "$corpus" "$artifacts"
    status=0
    nice -n 10 "$build/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts" -dict="$here/$target.dict" \
        "$corpus" "$here/corpus/$target" >"$output" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$output" | tail -n 1)
    if [ "$status" -eq 0 ]; then
        echo "$target: ${runs:-?} executions in ${seconds}s, nothing found"
    else
        failed=1
        found=$(grep -m 1 -E 'ERROR: |fuzz check failed|runtime error' "$output" || true)
        echo "$target: ${runs:-?} executions, FOUND (exit $status): ${found:-see the log}"
        echo "    log: $output"
        sed -n 's/.*Test unit written to /    input: /p' "$output"
    fi
done
exit $failed
