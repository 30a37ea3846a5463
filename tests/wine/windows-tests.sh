#!/usr/bin/env bash
# The Windows build, proved under Wine: cross-builds every program with the `windows` preset, runs
# every test program under Debian's Wine in a 64-bit prefix made here, then starts the window
# program under Xvfb on the example list, builds it with the Windows stand-in compiler and keeps a
# screenshot.
#
#   tests/wine/windows-tests.sh
#
# Needs the static Qt for Windows (scripts/build-qt-windows.sh) and the packages of
# `scripts/install-deps.sh --windows`; ./test.sh --windows sees to both. WINDOWS_TESTS_KEEP=1 keeps
# the Wine prefix. The screenshots land in build-windows/artefacts/. The last line is
# "windows-tests: N passed, M failed".
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
build=$top/build-windows
artefacts=$build/artefacts

checks_name=windows-tests
# shellcheck source=tests/wine/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# ---- The build ---------------------------------------------------------------------------------

cd "$top" || exit 1
build_start=$(now)
if cmake --preset windows >"/tmp/windows-configure.$$.log" 2>&1 &&
    cmake --build --preset windows --parallel 2; then
    pass "cross-building every program for Windows"
else
    fail "cross-building every program for Windows" "$(tail -20 "/tmp/windows-configure.$$.log")"
    finish
fi
rm -f "/tmp/windows-configure.$$.log"
echo "time: Windows build $(seconds_since "$build_start") s"

for program in mareldo mareldo-cli vb6-standin; do
    if [[ -f $build/bin/$program.exe ]]; then
        pass "$program.exe: $(file -b "$build/bin/$program.exe" | cut -d, -f1)"
    else
        fail "$program.exe exists"
    fi
done
# One file each: no DLL beyond the system's.
if x86_64-w64-mingw32-objdump -p "$build/bin/mareldo.exe" | grep 'DLL Name' |
    grep -qiE 'Qt6|libstdc|libgcc|winpthread'; then
    fail "mareldo.exe needs no Qt or mingw DLL" \
        "$(x86_64-w64-mingw32-objdump -p "$build/bin/mareldo.exe" | grep 'DLL Name')"
else
    pass "mareldo.exe needs no Qt or mingw DLL"
fi
if file -b "$build/bin/mareldo.exe" | grep -q '(GUI)'; then
    pass "mareldo.exe is a windowed program"
else
    fail "mareldo.exe is a windowed program"
fi
if file -b "$build/bin/mareldo-cli.exe" | grep -q '(console)'; then
    pass "mareldo-cli.exe is a console program"
else
    fail "mareldo-cli.exe is a console program"
fi
# The icon's largest picture is in the program's resources.
if python3 -c 'import sys; sys.exit(open(sys.argv[1], "rb").read()[-4096:] not in open(sys.argv[2], "rb").read())' \
    "$top/resources/images/mareldo.ico" "$build/bin/mareldo.exe"; then
    pass "mareldo.exe carries the program icon"
else
    fail "mareldo.exe carries the program icon"
fi

# ---- A fresh 64-bit prefix ------------------------------------------------------------------------

tmp=$(mktemp -d /tmp/mareldo-windows.XXXXXX)
export WINEPREFIX="$tmp/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no dialogs offering to install Mono or Gecko
# Wine reads non-ASCII arguments right only under a UTF-8 locale that the system has.
export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY MARELDO_VB6 MARELDO_OUTPUT_DIR
xvfb_pid=
# shellcheck disable=SC2317 # run by the EXIT trap, unseen as the script ends in exit
cleanup() {
    wineserver -k >/dev/null 2>&1
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    if [[ ${WINDOWS_TESTS_KEEP:-} == 1 ]]; then
        echo "kept: $tmp"
    else
        rm -rf "$tmp"
    fi
}
trap cleanup EXIT

prefix_start=$(now)
if DISPLAY='' wineboot -u >"$tmp/wineboot.txt" 2>&1 && wineserver -w &&
    [[ -d $WINEPREFIX/drive_c/windows/system32 ]]; then
    pass "wineboot makes a 64-bit prefix"
else
    fail "wineboot makes a 64-bit prefix" "$(tail -20 "$tmp/wineboot.txt")"
    finish
fi
echo "time: prefix set-up $(seconds_since "$prefix_start") s"

# ---- Every test program under Wine --------------------------------------------------------------

tests_start=$(now)
# Test programs draw off screen, as on Linux; Wine needs no display for them.
if DISPLAY='' ctest --preset windows --parallel 2 --timeout 900 >"$tmp/ctest.txt" 2>&1; then
    pass "every test program under Wine: $(grep -E 'tests passed' "$tmp/ctest.txt")"
else
    fail "every test program under Wine" \
        "$(grep -E 'tests passed|\*\*\*|FAIL!|Loc: \[' "$tmp/ctest.txt" | head -60)"
    sed 's/^/       | /' "$tmp/ctest.txt" | tail -80
fi
grep -E '^ *[0-9]+/[0-9]+ Test' "$tmp/ctest.txt"
echo "time: test programs under Wine $(seconds_since "$tests_start") s"

# ---- The window under Wine and Xvfb --------------------------------------------------------------

gui_start=$(now)
mkdir -p "$artefacts"
rm -f "$artefacts"/*.png
# The window program shows real windows: no offscreen platform from the test runs, and a new Wine
# session, whose desktop is started with the display (the test runs had none).
wine reg delete 'HKCU\Environment' /v QT_QPA_PLATFORM /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1
wineserver -w
start_xvfb "$tmp/xvfb.txt"
# A window manager gives windows the focus, as a desktop would.
openbox >"$tmp/openbox.txt" 2>&1 &

"$top/examples/prepare.sh"
out_dir="$tmp/saida"
mkdir -p "$out_dir"
MARELDO_VB6=$(winepath -w "$build/bin/vb6-standin.exe")
MARELDO_OUTPUT_DIR=$(winepath -w "$out_dir")
export MARELDO_VB6 MARELDO_OUTPUT_DIR
log=$out_dir/saida.txt

# Return pressed in a window, as its user would: to the window that has the focus. One sent to a
# window that closes on the press lands where the focus goes next, the list, where Enter builds.
press_return_in() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
    xdotool key Return
}
shot() { import -window root "$artefacts/$1.png"; }

# The example list names its projects relative to the repository's top folder. Opening it
# notes two problems in the log, which the result window shows before the main window.
(cd "$top" && exec wine "$build/bin/mareldo.exe" 'examples\demo.vbc') >"$tmp/mareldo.txt" 2>&1 &
disown $!
result=$(window_named '^Result$')
if [[ -n $result ]] && grep -q 'Novo.exe' "$log" 2>/dev/null; then
    pass "opening examples\\demo.vbc analyses it and shows the log"
else
    fail "opening examples\\demo.vbc analyses it and shows the log" "$(tail -5 "$tmp/mareldo.txt")"
fi
sleep 2
shot mareldo-wine-1-opened
[[ -n $result ]] && press_return_in "$result"
main=$(window_named 'demo\.vbc$')
if [[ -n $main ]]; then
    pass "mareldo.exe shows its window: $(xdotool getwindowname "$main")"
else
    fail "mareldo.exe shows its window" "$(tail -5 "$tmp/mareldo.txt")"
    finish
fi
sleep 2
shot mareldo-wine-2-rows

# Build All from the keyboard, by its shortcut.
xdotool windowactivate --sync "$main" >/dev/null 2>&1
sleep 0.5
xdotool key ctrl+shift+b
# The batch runs to its end, failures and all, and shows the result window; no message box holds
# it on the project that is gone.
result=$(visible_window_named '^Result$')
sleep 1
shot mareldo-wine-3-built
if [[ -f $top/examples/Novo/Novo.exe ]] &&
    grep -qa 'stand-in build for Windows' "$top/examples/Novo/Novo.exe" &&
    grep -q "Novo.exe' succeeded" "$log"; then
    pass "Build All builds the example list with the Windows stand-in"
else
    fail "Build All builds the example list with the Windows stand-in" "$(cat "$log" 2>/dev/null)"
fi
if grep -q "Util.dll' failed" "$log"; then
    pass "the project with a missing source fails, and the log says so"
else
    fail "the project with a missing source fails, and the log says so"
fi
if [[ -n $result ]] && grep -q "The compiler ended with exit code" "$log" &&
    [[ -z $(xdotool search --onlyvisible --name '^Mareldo$' 2>/dev/null) ]]; then
    pass "the project that is gone fails by the compiler's exit code, and the batch ends with the result window"
    press_return_in "$result"
else
    fail "the project that is gone fails by the compiler's exit code, and the batch ends with the result window" \
        "result window: ${result:-none}" "$(cat "$log" 2>/dev/null)"
fi
echo "screenshots: $(find "$artefacts" -maxdepth 1 -name '*.png' | sort | tr '\n' ' ')"
echo "time: window under Wine $(seconds_since "$gui_start") s"

# ---- A build held up by a dialog: mareldo-cli.exe's own watch -------------------------------------

# The Windows program looks at the windows of its build's job itself. A list of two: a project
# whose compiler shows a message box (and starts a helper program first), then one that builds.
dialog_start=$(now)
dialogo=$tmp/dialogo
mkdir -p "$dialogo/Bloqueado" "$dialogo/Seguinte"
printf '%s\r\n' 'Type=Exe' 'Module=Referencias; Referencias.bas' 'ExeName32="Bloqueado.exe"' \
    >"$dialogo/Bloqueado/Bloqueado.vbp"
printf '%s\r\n' 'Attribute VB_Name = "Referencias"' "' STANDIN:CHILD" \
    "' STANDIN:DIALOG=Project1|Object library not registered" >"$dialogo/Bloqueado/Referencias.bas"
printf '%s\r\n' 'Type=Exe' 'Module=Geral; Geral.bas' 'ExeName32="Seguinte.exe"' \
    >"$dialogo/Seguinte/Seguinte.vbp"
printf '%s\r\n' 'Attribute VB_Name = "Geral"' >"$dialogo/Seguinte/Geral.bas"
printf '%s\r\n' '[DadosProjetos]' 'Count=2' '[Projetos]' \
    "prj01=$(winepath -w "$dialogo/Bloqueado/Bloqueado.vbp")" \
    "prj02=$(winepath -w "$dialogo/Seguinte/Seguinte.vbp")" >"$dialogo/Lista.vbc"
blocked='Blocked by a dialog: Project1: Object library not registered'
cli_start=$(now)
# A log of its own: the window above still holds the one it shares.
timeout -k 5 180 wine "$build/bin/mareldo-cli.exe" build --json --dialog-grace 2 \
    --log "$(winepath -w "$dialogo/saida.txt")" "$(winepath -w "$dialogo/Lista.vbc")" >"$tmp/dialogo.json" 2>"$tmp/dialogo.err"
code=$?
took=$(seconds_since "$cli_start")
echo "time: mareldo-cli.exe's build behind a dialog $took s"
if [[ $code -eq 1 ]] && python3 - "$tmp/dialogo.json" "$blocked" <<'JSON'; then
import json, sys
blocked, following = json.load(open(sys.argv[1]))["projects"]
assert blocked["status"] == "erro" and blocked["error"] == sys.argv[2], blocked
assert [e["kind"] for e in blocked["errors"]] == ["dialog"], blocked
assert following["status"] == "ok", following
JSON
    pass "mareldo-cli.exe: the dialog is the project's error, named; the next project builds"
else
    fail "mareldo-cli.exe: the dialog is the project's error, named; the next project builds (exit code $code)" \
        "$(cat "$tmp/dialogo.json" "$tmp/dialogo.err" 2>/dev/null)"
fi
# The grace, a look, and Wine's start of three programs.
check "mareldo-cli.exe: ended within 2 s of the grace and Wine's start-up (took $took s)" \
    awk -v t="$took" 'BEGIN { exit !(t <= 2 + 2 + 6) }'
sleep 1
left=$(wine_processes 'vb6-standin\.exe')
if [[ -z $left ]]; then
    pass "mareldo-cli.exe: no compiler left running, its helper program neither"
else
    fail "mareldo-cli.exe: no compiler left running, its helper program neither" "$left"
fi
echo "time: the dialog's case $(seconds_since "$dialog_start") s"

finish
