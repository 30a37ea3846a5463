# shellcheck shell=bash
# The check helpers the Wine and package scripts share; sourced, after setting `checks_name`.
# Each check prints "ok - WHAT" or "FAIL - WHAT" with its details; finish repeats every failure
# with its details, so that the last lines of a long run say what failed, prints the count and the
# time, and exits 1 when a check failed.

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
# What the script needs, through the project's one install list: `install_missing WHAT OPTION...`
# (WHAT names it in the failure, which ends the script); its time is said.
install_missing() {
    local what=$1 start log
    shift
    start=$(now)
    log=$(mktemp)
    # shellcheck disable=SC2154 # top, the repository, is set by the script that sources this
    if ! "$top/scripts/install-deps.sh" "$@" >"$log" 2>&1; then
        fail "installing $what" "$(tail -5 "$log")"
        rm -f "$log"
        finish
    fi
    rm -f "$log"
    echo "time: installing what is missing $(seconds_since "$start") s"
}
script_start=$(now)

passed=0
failed=0
failures=()
pass() {
    passed=$((passed + 1))
    echo "ok   - $1"
}
fail() {
    failed=$((failed + 1))
    local text="FAIL - $1"
    shift
    local detail
    for detail in "$@"; do
        text+=$'\n'"$(printf '%s\n' "$detail" | sed 's/^/       /')"
    done
    failures+=("$text")
    echo "$text"
}
# check WHAT COMMAND...: passes when the command succeeds.
check() {
    local what=$1
    shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}
# shellcheck disable=SC2154 # checks_name is set by the script that sources this file
finish() {
    if [[ $failed -gt 0 ]]; then
        echo "== $checks_name: what failed"
        printf '%s\n' "${failures[@]}"
    fi
    echo "time: whole script $(seconds_since "$script_start") s"
    echo "$checks_name: $passed passed, $failed failed"
    [[ $failed -eq 0 ]]
    exit $?
}

# A virtual display for windows: Xvfb on a display number of its own, waited for; sets DISPLAY and
# xvfb_pid (the caller ends it). Its messages go to the file given.
start_xvfb() {
    local display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$1" 2>&1 &
    # shellcheck disable=SC2034 # for the caller, which ends it
    xvfb_pid=$!
    export DISPLAY=$display
    for _ in $(seq 50); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.2
    done
}
# openbox on that display, with its own settings as installed, waited for until it manages the
# screen (a window mapped before then may stay unmapped); sets openbox_pid (the caller ends it).
start_openbox() {
    local config
    config=$(mktemp -d)
    XDG_CONFIG_HOME=$config openbox >"$1" 2>&1 &
    # shellcheck disable=SC2034 # for the caller, which ends it
    openbox_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
}
# The programs of this script's Wine prefix still alive whose command line (Wine puts the Windows
# one first) matches the extended regular expression, as "PID ARGS" lines: those of other runs
# on this machine are not counted.
wine_processes() {
    local pid
    for pid in $(pgrep -f -- "$1"); do
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            ps -o pid=,args= -p "$pid"
    done
}
# The first window whose title matches, waited for up to 60 s; options after the title go to
# `xdotool search` (--onlyvisible: among the windows that are shown).
window_named() {
    local title=$1 id
    shift
    for _ in $(seq 120); do
        id=$(xdotool search "$@" --name "$title" 2>/dev/null | head -1)
        [[ -n $id ]] && break
        sleep 0.5
    done
    echo "$id"
}
visible_window_named() { window_named "$1" --onlyvisible; }

# Writes lines ended by CRLF, as VB does.
write_crlf() {
    local file=$1
    shift
    mkdir -p "$(dirname "$file")"
    printf '%s\r\n' "$@" >"$file"
}

# A temporary folder (sets tmp) holding a Wine prefix not yet made, whose path has a space, as a
# home folder named after its user has (sets and exports prefix and WINEPREFIX); both go when the
# script ends, but with WINE_E2E_KEEP=1. Wine is quiet and offers to install nothing.
temporary_prefix() {
    tmp=$(mktemp -d "/tmp/$1.XXXXXX")
    prefix="$tmp/prefixo wine"
    trap temporary_prefix_cleanup EXIT
    export WINEPREFIX="$prefix"
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=" # no dialogs offering to install Mono or Gecko
}
# shellcheck disable=SC2317 # run by the EXIT trap that temporary_prefix sets
temporary_prefix_cleanup() {
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
    if [[ ${WINE_E2E_KEEP:-} == 1 ]]; then
        echo "kept: $tmp"
    else
        rm -rf "$tmp"
    fi
}
