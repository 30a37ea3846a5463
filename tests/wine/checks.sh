# The check helpers the Wine scripts share; sourced, after setting `checks_name`.
# Each check prints "ok - WHAT" or "FAIL - WHAT" with its details; finish prints the count and
# the time and exits 1 when a check failed.

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
script_start=$(now)

passed=0
failed=0
pass() {
    passed=$((passed + 1))
    echo "ok   - $1"
}
fail() {
    failed=$((failed + 1))
    echo "FAIL - $1"
    shift
    local detail
    for detail in "$@"; do
        printf '       %s\n' "$detail"
    done
}
# check WHAT COMMAND...: passes when the command succeeds.
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
finish() {
    echo "time: whole script $(seconds_since "$script_start") s"
    echo "$checks_name: $passed passed, $failed failed"
    [[ $failed -eq 0 ]]
    exit $?
}
