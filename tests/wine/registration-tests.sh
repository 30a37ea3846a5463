#!/usr/bin/env bash
# Registration through the real `wine regsvr32`, end to end. A tiny COM server of our own
# (tests/wine/tinycom, cross-built with mingw-w64) is the compiled file the stand-in compiler
# leaves for an ActiveX project in a fresh Wine prefix; `mareldo-cli build --register always`
# registers it and `mareldo-cli unregister` unregisters it, each checked with `wine reg query`. A
# library with no registration entry point fails its registration, and the project that
# references it is not built. Last, `mareldo-cli doctor --wine` on that prefix.
#
#   tests/wine/registration-tests.sh [MARELDO_CLI [VB6_STANDIN]]   # default: build/bin/...
#
# WINE_E2E_KEEP=1 keeps the temporary folder. The last line is
# "registration-tests: N passed, M failed"; the exit code is 1 when a check failed.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
cli=${1:-$top/build/bin/mareldo-cli}
standin=${2:-$top/build/bin/vb6-standin}
[[ $cli == /* ]] || cli=$PWD/$cli
[[ $standin == /* ]] || standin=$PWD/$standin

checks_name=registration-tests
# shellcheck source=tests/wine/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

install_missing "Wine and the cross compiler" --wine

temporary_prefix registration
export DISPLAY=
export LC_ALL=C.UTF-8
export MARELDO_VB6=$standin
unset WAYLAND_DISPLAY MARELDO_REGSVR32

tiny_source=$top/tests/wine/tinycom/tinycom.c
if x86_64-w64-mingw32-gcc -Wall -Wextra -Werror -shared -O2 -o "$tmp/tiny.dll" "$tiny_source" \
    -ladvapi32 >"$tmp/mingw.txt" 2>&1 &&
    x86_64-w64-mingw32-gcc -Wall -Wextra -Werror -DNO_ENTRY_POINT -shared -O2 \
        -o "$tmp/noentry.dll" "$tiny_source" >>"$tmp/mingw.txt" 2>&1; then
    pass "cross-compiling the tiny COM server"
else
    fail "cross-compiling the tiny COM server" "$(head -20 "$tmp/mingw.txt")"
    finish
fi

prefix_start=$(now)
wineboot -u >"$tmp/wineboot.txt" 2>&1
boot_code=$?
wineserver -w
echo "time: prefix set-up $(seconds_since "$prefix_start") s"
drive_c="$prefix/drive_c"
if [[ $boot_code -ne 0 || ! -d "$drive_c/windows/system32" ]]; then
    fail "wineboot makes the prefix (exit code $boot_code)" "$(tail -20 "$tmp/wineboot.txt")"
    finish
fi
pass "wineboot makes the prefix"

# Tiny builds the COM server; NoEntry a library without DllRegisterServer; Client references
# NoEntry.
fontes="$drive_c/Fontes"
write_crlf "$fontes/Tiny/Tiny.vbp" 'Type=OleDll' 'Class=clsTiny; Tiny.cls' 'ExeName32="Tiny.dll"' \
    'Name="Tiny"'
write_crlf "$fontes/Tiny/Tiny.cls" 'VERSION 1.0 CLASS' "' STANDIN:OUTPUT=$tmp/tiny.dll"
write_crlf "$fontes/Sem Registro/NoEntry.vbp" 'Type=OleDll' 'Module=M; m.bas' \
    'ExeName32="NoEntry.dll"'
write_crlf "$fontes/Sem Registro/m.bas" "' STANDIN:OUTPUT=$tmp/noentry.dll"
write_crlf "$fontes/Client/Client.vbp" 'Type=Exe' 'Reference=*\A..\Sem Registro\NoEntry.vbp' \
    'Module=M; m.bas' 'ExeName32="Client.exe"'
write_crlf "$fontes/Client/m.bas" 'Attribute VB_Name = "M"'
list="$fontes/Projetos.vbc"
write_crlf "$list" '[DadosProjetos]' 'Count=3' '[Projetos]' 'prj01=C:\Fontes\Client\Client.vbp' \
    'prj02=C:\Fontes\Sem Registro\NoEntry.vbp' 'prj03=C:\Fontes\Tiny\Tiny.vbp'

clsid_key='HKCR\CLSID\{6D1F1C2B-3A4E-4F5A-9B8C-7D6E5F4A3B2C}\InprocServer32'
# What `wine reg query` says of the server's key; its exit code is reg's.
query_server() { wine reg query "$clsid_key" /ve 2>&1 | tr -d '\r'; }

if query_server >/dev/null; then
    fail "the server's key is not there before the build"
else
    pass "the server's key is not there before the build"
fi

# ---- build --register always ----------------------------------------------------------------------

build_start=$(now)
timeout -k 10 300 "$cli" build --register always --order references --json \
    --log "$tmp/saida.txt" "$list" >"$tmp/build.json" 2>"$tmp/build.err"
code=$?
echo "time: mareldo-cli build $(seconds_since "$build_start") s"
check "build: exit code 1, as Client is not built (got $code)" test "$code" -eq 1

# The value of a field of the project whose path ends with the name, from the JSON.
field() {
    python3 -c 'import json, sys
doc = json.load(open(sys.argv[1]))
for p in doc["projects"]:
    if p["path"].endswith(sys.argv[2]):
        value = p
        for key in sys.argv[3].split("."):
            value = value[int(key)] if isinstance(value, list) else value.get(key, "")
        print(value)' "$tmp/build.json" "$2" "$1" 2>/dev/null
}
check "build: Tiny is ok" test "$(field status Tiny.vbp)" = ok
check "build: Tiny has no warning" test "$(field warnings Tiny.vbp)" = "[]"
if grep -qF 'Registered: wine regsvr32 /s C:\Fontes\Tiny\Tiny.dll' "$tmp/saida.txt"; then
    pass "build: the log says Tiny.dll was registered through wine regsvr32"
else
    fail "build: the log says Tiny.dll was registered through wine regsvr32" "$(cat "$tmp/saida.txt")"
fi
registered=$(query_server)
if [[ $registered == *'C:\Fontes\Tiny\Tiny.dll'* ]]; then
    pass "wine reg query: the server's key names C:\\Fontes\\Tiny\\Tiny.dll"
else
    fail "wine reg query: the server's key names C:\\Fontes\\Tiny\\Tiny.dll" "$registered"
fi
check "build: NoEntry stands ok" test "$(field status NoEntry.vbp)" = ok
warning=$(field warnings.0.message NoEntry.vbp)
if [[ $(field warnings.0.kind NoEntry.vbp) == registration-failed &&
    $warning == *'exit code 4 (no registration entry point)' ]]; then
    pass "build: NoEntry's warning names regsvr32's exit code 4"
else
    fail "build: NoEntry's warning names regsvr32's exit code 4" "$(cat "$tmp/build.json")"
fi
client_error=$(field error Client.vbp)
if [[ $(field status Client.vbp) == erro &&
    $client_error == 'Not built: C:\Fontes\Sem Registro\NoEntry.vbp: Not registered: wine regsvr32 /s '* ]]; then
    pass "build: Client is not built, naming NoEntry"
else
    fail "build: Client is not built, naming NoEntry" "$client_error"
fi
check "build: no Client.exe" test ! -e "$fontes/Client/Client.exe"

# ---- unregister ----------------------------------------------------------------------------------

timeout -k 10 300 "$cli" unregister "$list" >"$tmp/unregister.out" 2>"$tmp/unregister.err"
code=$?
# NoEntry has no DllUnregisterServer either: its failure is told, the exit code says it.
check "unregister: exit code 1, NoEntry failing (got $code)" test "$code" -eq 1
mapfile -t lines <"$tmp/unregister.out"
# The build order is NoEntry, Client (which references it), Tiny: the other way round here.
if [[ ${#lines[@]} -eq 3 && ${lines[0]} == unregistered$'\t'*Tiny.vbp$'\t'* &&
    ${lines[1]} == skipped$'\t'*Client.vbp$'\t'* &&
    ${lines[2]} == failed$'\t'*NoEntry.vbp$'\t'*'exit code 4'* ]]; then
    pass "unregister: the last of the build order first, each told"
else
    fail "unregister: the last of the build order first, each told" "$(cat "$tmp/unregister.out")"
fi
if gone=$(query_server); then
    fail "wine reg query: the server's key is gone" "$gone"
else
    pass "wine reg query: the server's key is gone"
fi

# ---- doctor on this prefix -----------------------------------------------------------------------

# A control registered from its project's folder, as a developer's machine often has one.
mkdir -p "$fontes/Grade"
cp "$tmp/tiny.dll" "$fontes/Grade/Grade.ocx"
wine regsvr32 /s 'C:\Fontes\Grade\Grade.ocx' >/dev/null 2>&1
wineserver -w
"$cli" doctor --wine >"$tmp/doctor.out" 2>&1
code=$?
check "doctor: exit code 1, as the compiler has no C2.EXE (got $code)" test "$code" -eq 1
doctor_has() { grep -qF -- "$1" "$tmp/doctor.out"; }
check "doctor: the prefix is win64" doctor_has "ok	prefix	$prefix: win64"
check "doctor: no display" doctor_has "warning	display	DISPLAY is not set"
check "doctor: no VB6 run-time" doctor_has "error	msvbvm60.dll	not in $drive_c/windows/syswow64"
if doctor_has 'warning	controls	C:\Fontes\Grade\Grade.ocx is registered from outside'; then
    pass "doctor: the control registered from C:\\Fontes\\Grade is named"
else
    fail "doctor: the control registered from C:\\Fontes\\Grade is named" "$(cat "$tmp/doctor.out")"
fi

finish
