#!/usr/bin/env bash
# The dialog watch under the real Wine, on Xvfb: mareldo-runner.exe starts the Windows stand-in
# compiler (tools/vb6-standin) as VB6 in a fresh prefix. A build held up by a real message box
# (STANDIN:DIALOG) is told of as a dialog and ended, helper program and all, within the grace and
# a look; a build without one passes through; the compiler runs hidden, with the quiet error mode
# it took from the runner.
#
#   tests/wine/dialog-tests.sh [MARELDO_RUNNER.exe [BIN]]
#
# The runner is cross-compiled here from the sources unless given. BIN is the folder of the Linux
# mareldo-cli and mareldo (default: build/bin): they build a list through that runner, found with
# MARELDO_VB6 unset, one project held up by a dialog; the window does it under openbox and its
# result window is kept as a screenshot in build/artefacts/.
#
# Needs Wine, Xvfb and the mingw-w64 cross compiler (scripts/install-deps.sh --wine installs what
# is missing). DIALOG_TESTS_KEEP=1 keeps the temporary folder. The last line is
# "dialog-tests: N passed, M failed"; the exit code is 1 when a check failed.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
runner=${1:-}
[[ -z $runner || $runner == /* ]] || runner=$PWD/$runner
bin=${2:-$top/build/bin}
[[ $bin == /* ]] || bin=$PWD/$bin
artefacts=$top/build/artefacts

checks_name=dialog-tests
# shellcheck source=tests/wine/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

show() { sed 's/^/       | /' "$1" 2>/dev/null | cat -A | sed 's/\$$//'; }

# ---- What the test needs -------------------------------------------------------------------------

install_missing "Wine and the cross compiler" --wine

tmp=$(mktemp -d /tmp/dialog-tests.XXXXXX)
prefix="$tmp/prefix"
xvfb_pid=
# shellcheck disable=SC2317 # run by the EXIT trap, unseen as the script ends in exit
cleanup() {
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    if [[ ${DIALOG_TESTS_KEEP:-} == 1 ]]; then
        echo "kept: $tmp"
    else
        rm -rf "$tmp"
    fi
}
trap cleanup EXIT

export WINEPREFIX="$prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no dialogs offering to install Mono or Gecko
export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY MARELDO_VB6 STANDIN_STARTS

# The Windows build's settings, as CMake gives them.
windows_flags=(-std=c++20 -O2 -static -Wall -Wextra -Wpedantic -DWIN32_LEAN_AND_MEAN -DNOMINMAX
    -DUNICODE -D_UNICODE -D_WIN32_WINNT=0x0A00)
if ! x86_64-w64-mingw32-g++ "${windows_flags[@]}" -o "$tmp/VB6.EXE" "$top"/tools/vb6-standin/*.cpp \
    >"$tmp/mingw.txt" 2>&1; then
    fail "cross-compiling the Windows stand-in" "$(head -20 "$tmp/mingw.txt")"
    finish
fi
pass "cross-compiling the Windows stand-in"
if [[ -z $runner ]]; then
    runner=$tmp/mareldo-runner.exe
    platform=$top/src/platform
    if x86_64-w64-mingw32-g++ "${windows_flags[@]}" "-I$top/src" -o "$runner" \
        "$top"/tools/mareldo-runner/*.cpp "$platform/DialogGrace.cpp" "$platform/DialogScan.cpp" \
        "$platform/WideText.cpp" -luser32 -lshell32 >"$tmp/mingw.txt" 2>&1; then
        pass "cross-compiling mareldo-runner.exe"
    else
        fail "cross-compiling mareldo-runner.exe" "$(head -20 "$tmp/mingw.txt")"
        finish
    fi
fi
[[ -f $runner ]] || {
    fail "mareldo-runner.exe exists at $runner"
    finish
}

# The message box needs a display.
start_xvfb "$tmp/xvfb.txt"
prefix_start=$(now)
wineboot -u >"$tmp/wineboot.txt" 2>&1
boot_code=$?
wineserver -w
echo "time: prefix set-up $(seconds_since "$prefix_start") s"
if [[ $boot_code -ne 0 || ! -d $prefix/drive_c/windows/system32 ]]; then
    fail "wineboot makes the prefix (exit code $boot_code)" "$(tail -20 "$tmp/wineboot.txt")"
    finish
fi
pass "wineboot makes the prefix"

drive_c=$prefix/drive_c
vb6_dir="$drive_c/Program Files/Microsoft Visual Studio/VB98"
mkdir -p "$vb6_dir"
cp "$tmp/VB6.EXE" "$vb6_dir/VB6.EXE"
vb6='C:\Program Files\Microsoft Visual Studio\VB98\VB6.EXE'
# A name of this run's own, so that the processes of other runs on this machine are not counted.
tag="Dialogo $$"

# Held up by a message box, after starting a helper program that would outlive it.
write_crlf "$drive_c/Fontes/$tag/Dialogo.vbp" 'Type=Exe' 'Module=Referencias; Referencias.bas' \
    'ExeName32="Dialogo.exe"'
write_crlf "$drive_c/Fontes/$tag/Referencias.bas" 'Attribute VB_Name = "Referencias"' \
    "' STANDIN:CHILD" "' STANDIN:DIALOG=Project1|Object library not registered"
# Builds.
write_crlf "$drive_c/Fontes/$tag Normal/Normal.vbp" 'Type=Exe' 'Module=Geral; Geral.bas' \
    'ExeName32="Normal.exe"'
write_crlf "$drive_c/Fontes/$tag Normal/Geral.bas" 'Attribute VB_Name = "Geral"' 'Option Explicit'

cd "$tmp" || exit 1
# The stand-in processes of this prefix still alive, the helper program's too, which names no
# project.
left_running() { wine_processes '^C:\\Program Files\\Microsoft Visual Studio\\VB98\\VB6\.EXE'; }

# ---- Wine's own start-up, measured ---------------------------------------------------------------

# Through the runner, a compiler that ends at once (one argument: it opens a project and ends).
startup_start=$(now)
wine "$runner" -- "$vb6" 'C:\nada.vbp' >"$tmp/startup.txt" 2>&1
code=$?
startup=$(seconds_since "$startup_start")
check "a compiler that ends at once: exit code 0 through the runner (got $code)" test "$code" -eq 0
echo "time: Wine start-up, the runner and the compiler ending at once: $startup s"

# ---- (a) a build held up by a dialog -------------------------------------------------------------

grace=2
# Sets during (the stand-in's processes seen within the grace), code and took. Wine's own errors
# are kept: they are all there is to go on when Wine ends a program before it says a word.
dialog_build() {
    dialog_start=$(now)
    WINEDEBUG=err+all timeout -k 5 60 wine "$runner" --grace "$grace" -- "$vb6" /make \
        "C:\\Fontes\\$tag\\Dialogo.vbp" /out 'C:\dialogo.txt' >"$tmp/dialog.out" 2>"$tmp/dialog.err" &
    local runner_pid=$!
    # Within the grace the box is up: the stand-in and its helper run, as this check sees them.
    sleep 1.5
    during=$(left_running | wc -l)
    wait "$runner_pid"
    code=$?
    took=$(seconds_since "$dialog_start")
}
dialog_build
# Seen once in a CI run: Wine ended the runner with exit code 1 before it had started
# the compiler, with nothing on either output. The runner tells "started" or "error" before
# anything else, so a silent end is Wine's, and the build is tried once more; a fault of the
# runner's own fails again.
if [[ ! -s $tmp/dialog.out ]]; then
    echo "note - Wine ended the runner before it said a word (exit code $code, $took s), once more:"
    show "$tmp/dialog.err"
    dialog_build
fi
check "dialog: within the grace the stand-in and its helper run ($during seen)" test "$during" -eq 2
# The grace, a look (half a second) and the ending, on top of Wine's start-up.
limit=$(awk -v g="$grace" -v s="$startup" 'BEGIN { printf "%.1f", g + 2 + s }')
echo "time: the build behind the dialog $took s (limit: grace $grace s + 2 s + start-up $startup s = $limit s)"
check "dialog: the runner exits with 1 (got $code)" test "$code" -eq 1
expected=$'dialog\tProject1\tObject library not registered\tOK\t#32770'
if [[ $(sed -n 1p "$tmp/dialog.out") =~ ^started$'\t'[0-9]+$ ]] &&
    [[ $(sed -n 2p "$tmp/dialog.out") == "$expected" ]] &&
    [[ $(sed -n 3p "$tmp/dialog.out") =~ ^exit$'\t'[0-9]+$ ]] &&
    [[ $(wc -l <"$tmp/dialog.out") -eq 3 ]]; then
    pass "dialog: started, then the dialog with its title, text, OK and #32770, then exit"
else
    fail "dialog: started, then the dialog with its title, text, OK and #32770, then exit" \
        "$(show "$tmp/dialog.out")" "$(show "$tmp/dialog.err")"
fi
check "dialog: told within $limit s (took $took s)" awk -v t="$took" -v l="$limit" 'BEGIN { exit !(t <= l) }'
check "dialog: not before the grace (took $took s)" awk -v t="$took" -v g="$grace" 'BEGIN { exit !(t >= g) }'
check "dialog: nothing built" test ! -e "$drive_c/Fontes/$tag/Dialogo.exe"
sleep 1
left=$(left_running)
if [[ -z $left ]]; then
    pass "dialog: no stand-in left running, its helper program neither"
else
    fail "dialog: no stand-in left running, its helper program neither" "$left"
fi

# ---- (b) a build without a dialog passes through ------------------------------------------------

export STANDIN_STARTS='C:\starts.txt'
timeout -k 5 60 wine "$runner" --grace "$grace" -- "$vb6" /make \
    "C:\\Fontes\\$tag Normal\\Normal.vbp" /out 'C:\normal.txt' >"$tmp/normal.out" 2>"$tmp/normal.err"
code=$?
check "normal: the runner exits with the compiler's 0 (got $code)" test "$code" -eq 0
if [[ $(sed -n 1p "$tmp/normal.out") =~ ^started$'\t'[0-9]+$ ]] &&
    [[ $(sed -n 2p "$tmp/normal.out") == $'exit\t0' ]] && [[ $(wc -l <"$tmp/normal.out") -eq 2 ]]; then
    pass "normal: started, then exit 0, no dialog"
else
    fail "normal: started, then exit 0, no dialog" "$(show "$tmp/normal.out")" "$(show "$tmp/normal.err")"
fi
if [[ -f "$drive_c/Fontes/$tag Normal/Normal.exe" ]] &&
    cmp -s "$drive_c/Fontes/$tag Normal/Normal.exe" <(printf 'MZ stand-in build for Windows\r\n'); then
    pass "normal: Normal.exe written by the Windows stand-in"
else
    fail "normal: Normal.exe written by the Windows stand-in" "$(show "$drive_c/normal.txt")"
fi

# ---- (c) how the compiler was started ------------------------------------------------------------

# show=0 is SW_HIDE; 32771 is 0x8003: SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX |
# SEM_NOOPENFILEERRORBOX.
record=$(tr -d '\r' <"$drive_c/starts.txt" 2>/dev/null | head -1)
IFS=$'\t' read -r -a start <<<"$record"
if [[ ${start[0]:-} == show=0 && ${start[1]:-} =~ ^pid=[0-9]+$ && ${start[2]:-} =~ ^errormode= &&
    ${start[3]:-} == /make && ${start[4]:-} == "C:\\Fontes\\$tag Normal\\Normal.vbp" ]]; then
    pass "start record: hidden, its error mode noted, each argument whole"
else
    fail "start record: hidden, its error mode noted, each argument whole" "$record"
fi
# Wine 8 gives a new process the default error mode, whatever its creator's (Windows passes the
# creator's on): a program of a few lines that sets the mode and starts the stand-in tells which
# this Wine does, so that only the runner's own part can fail here.
cat >"$tmp/probe.cpp" <<'PROBE'
#include <windows.h>
int main()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    wchar_t line[] = L"VB6.EXE C:\\nada.vbp";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return 1;
    WaitForSingleObject(started.hProcess, INFINITE);
    return 0;
}
PROBE
rm -f "$drive_c/starts.txt"
probe_mode=
if x86_64-w64-mingw32-g++ "${windows_flags[@]}" -o "$vb6_dir/probe.exe" "$tmp/probe.cpp" \
    >"$tmp/mingw.txt" 2>&1 && (cd "$vb6_dir" && wine probe.exe >/dev/null 2>&1); then
    probe_mode=$(tr -d '\r' <"$drive_c/starts.txt" 2>/dev/null | cut -f3)
fi
if [[ ${start[2]:-} == errormode=32771 ]]; then
    pass "start record: error mode 0x8003, taken from the runner"
elif [[ -n $probe_mode && $probe_mode != errormode=32771 ]]; then
    echo "skip - start record: error mode 0x8003 from the runner: this Wine passes no error mode" \
        "to a new process (the stand-in has ${start[2]:-none}; started by a bare program that" \
        "set 0x8003, $probe_mode)"
else
    fail "start record: error mode 0x8003, taken from the runner" "$record" \
        "the stand-in started by a bare program that set it: ${probe_mode:-not run}"
fi
unset STANDIN_STARTS

# ---- (d) mareldo-cli builds a list through the runner ---------------------------------------------

# A list: a project held up by a dialog, then one that builds, then one whose report warns.
lista="$drive_c/Fontes/$tag Lista"
write_crlf "$lista/Bloqueado/Bloqueado.vbp" 'Type=Exe' 'Module=Referencias; Referencias.bas' \
    'ExeName32="Bloqueado.exe"'
write_crlf "$lista/Bloqueado/Referencias.bas" 'Attribute VB_Name = "Referencias"' \
    "' STANDIN:DIALOG=Project1|Object library not registered"
write_crlf "$lista/Seguinte/Seguinte.vbp" 'Type=Exe' 'Module=Geral; Geral.bas' \
    'ExeName32="Seguinte.exe"'
write_crlf "$lista/Seguinte/Geral.bas" 'Attribute VB_Name = "Geral"' 'Option Explicit'
write_crlf "$lista/Aviso/Aviso.vbp" 'Type=OleDll' 'Class=clsAviso; clsAviso.cls' \
    'ExeName32="Aviso.dll"'
write_crlf "$lista/Aviso/clsAviso.cls" 'Attribute VB_Name = "clsAviso"' \
    "' STANDIN:LOG=Error accessing the system registry"
write_crlf "$lista/Lista.vbc" '[DadosProjetos]' 'Count=3' '[Projetos]' \
    "prj01=C:\\Fontes\\$tag Lista\\Bloqueado\\Bloqueado.vbp" \
    "prj02=C:\\Fontes\\$tag Lista\\Seguinte\\Seguinte.vbp" \
    "prj03=C:\\Fontes\\$tag Lista\\Aviso\\Aviso.vbp"
blocked='Blocked by a dialog: Project1: Object library not registered'

if [[ -x $bin/mareldo-cli ]]; then
    export MARELDO_RUNNER=$runner
    mkdir -p "$tmp/cli"
    cli_start=$(now)
    # Aviso's registry warning is the compiler's own, kept: the stand-in's file is not registered.
    (cd "$tmp/cli" && exec timeout -k 5 180 "$bin/mareldo-cli" build --json --dialog-grace "$grace" \
        --register never --log "$tmp/cli/saida.txt" "$lista/Lista.vbc") >"$tmp/cli.json" \
        2>"$tmp/cli.err"
    code=$?
    took=$(seconds_since "$cli_start")
    # The grace and a look for the one dialog, and Wine's start-up for each of the three builds.
    limit=$(awk -v g="$grace" -v s="$startup" 'BEGIN { printf "%.1f", g + 2 + 3 * s + 3 }')
    echo "time: mareldo-cli's build of the list $took s (limit $limit s)"
    check "mareldo-cli: exit code 1, a project failed (got $code)" test "$code" -eq 1
    if python3 - "$tmp/cli.json" "$blocked" <<'JSON'; then
import json, sys
projects = json.load(open(sys.argv[1]))["projects"]
blocked, following, warned = projects
assert blocked["status"] == "erro" and blocked["error"] == sys.argv[2], blocked
assert [e["kind"] for e in blocked["errors"]] == ["dialog"], blocked
assert blocked["errors"][0]["message"] == sys.argv[2], blocked
assert following["status"] == "ok" and following["errors"] == [], following
assert warned["status"] == "ok" and warned["error"] == "Error accessing the system registry", warned
assert [w["kind"] for w in warned["warnings"]] == ["not-registered"], warned
JSON
        pass "mareldo-cli: the dialog named as the project's error, the next projects built, the warning kept"
    else
        fail "mareldo-cli: the dialog named as the project's error, the next projects built, the warning kept" \
            "$(show "$tmp/cli.json")" "$(show "$tmp/cli.err")"
    fi
    check "mareldo-cli: within $limit s (took $took s)" awk -v t="$took" -v l="$limit" 'BEGIN { exit !(t <= l) }'
    check "mareldo-cli: the output log says it" grep -qF "$blocked" "$tmp/cli/saida.txt"
    sleep 1
    left=$(left_running)
    if [[ -z $left ]]; then
        pass "mareldo-cli: no compiler left running"
    else
        fail "mareldo-cli: no compiler left running" "$left"
    fi
else
    fail "mareldo-cli at $bin/mareldo-cli"
fi

# ---- (e) the window builds the same list under openbox ----------------------------------------------

if [[ -x $bin/mareldo ]] && command -v openbox >/dev/null && command -v xdotool >/dev/null; then
    mkdir -p "$artefacts" "$tmp/gui"
    start_openbox "$tmp/openbox.txt"
    rm -f "$drive_c/Fontes/$tag Lista/"*/*.exe "$drive_c/Fontes/$tag Lista/"*/*.dll
    export MARELDO_OUTPUT_DIR=$tmp/gui
    QT_QPA_PLATFORM=xcb "$bin/mareldo" "$lista/Lista.vbc" >"$tmp/mareldo.txt" 2>&1 &
    gui_pid=$!
    # None of the compiled files is there yet: the analysis says so in the result window first.
    opened=$(visible_window_named '^Result$')
    [[ -n $opened ]] && xdotool windowactivate --sync "$opened" >/dev/null 2>&1 &&
        xdotool key Return
    main=$(visible_window_named 'Lista\.vbc$')
    if [[ -n $main ]]; then
        # Wide enough for the error column to show in the screenshot.
        xdotool windowsize "$main" 1000 560 windowmove "$main" 10 10
        xdotool windowactivate --sync "$main" >/dev/null 2>&1
        sleep 1
        xdotool key --window "$main" ctrl+shift+b
        sleep 1
        result=$(visible_window_named '^Result$')
        sleep 1
        import -window root "$artefacts/dialog-result.png" 2>/dev/null
        if [[ -n $result ]] && grep -qF "$blocked" "$tmp/gui/saida.txt" &&
            grep -qF "Build of 'Seguinte.exe' succeeded." "$tmp/gui/saida.txt" &&
            grep -qF "Error accessing the system registry" "$tmp/gui/saida.txt"; then
            pass "the window: Build All goes past the dialog to the end and shows the result window"
        else
            fail "the window: Build All goes past the dialog to the end and shows the result window" \
                "result window: ${result:-none}" "$(show "$tmp/gui/saida.txt")" "$(show "$tmp/mareldo.txt")"
        fi
        # Keys go to the window that has the focus, as the user's would.
        [[ -n $result ]] && xdotool windowactivate --sync "$result" >/dev/null 2>&1 &&
            xdotool key Return
        sleep 1
        import -window root "$artefacts/dialog-rows.png" 2>/dev/null
        echo "screenshots: $artefacts/dialog-result.png $artefacts/dialog-rows.png"
    else
        fail "the window shows the list" "$(show "$tmp/mareldo.txt")"
    fi
    kill "$gui_pid" "$openbox_pid" 2>/dev/null
    unset MARELDO_OUTPUT_DIR
else
    fail "mareldo, openbox and xdotool for the window's case"
fi
unset MARELDO_RUNNER

# ---- Failures of the runner's own ---------------------------------------------------------------

wine "$runner" -- 'C:\nowhere\VB6.EXE' /make 'C:\a.vbp' >"$tmp/missing.out" 2>&1
code=$?
if [[ $code -eq 2 && $(head -1 "$tmp/missing.out") =~ ^error$'\t'.+ ]]; then
    pass "a compiler that is not there: error with the system's message, exit 2"
else
    fail "a compiler that is not there: error with the system's message, exit 2 (got $code)" \
        "$(show "$tmp/missing.out")"
fi
wine "$runner" --grace 2 "$vb6" >"$tmp/usage.out" 2>"$tmp/usage.err"
code=$?
if [[ $code -eq 2 && ! -s $tmp/usage.out ]] && grep -q '^usage: mareldo-runner.exe' "$tmp/usage.err"; then
    pass "bad usage: exit 2, the usage on stderr"
else
    fail "bad usage: exit 2, the usage on stderr (got $code)" "$(show "$tmp/usage.err")"
fi

finish
