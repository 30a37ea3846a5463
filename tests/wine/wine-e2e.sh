#!/usr/bin/env bash
# Builds under the real Wine, end to end. The Windows build of the stand-in compiler
# (tools/vb6-standin) is installed as VB6 in a fresh Wine prefix made in a temporary folder;
# it is first run directly under Wine, then by mareldo-cli, which must find it in the prefix and
# start it through Wine by itself (MARELDO_VB6 unset).
#
#   tests/wine/wine-e2e.sh [MARELDO_CLI]    # default: build/bin/mareldo-cli under the repo top
#
# Installs wine, wine64 and the mingw-w64 cross compiler with apt-get when they are missing (this
# needs root). WINE_E2E_KEEP=1 keeps the temporary folder for a look afterwards. The last line is
# "wine-e2e: N passed, M failed"; the exit code is 1 when a check failed.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
cli=${1:-$top/build/bin/mareldo-cli}
[[ $cli == /* ]] || cli=$PWD/$cli

checks_name=wine-e2e
# shellcheck source=tests/wine/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

# A line of a file, whole and ended by CRLF, as the compiler writes its log.
has_line() { grep -qxF -- "$2"$'\r' "$1" 2>/dev/null; }
# The file holds exactly these lines, each ended by CRLF.
has_exactly() {
    local file=$1
    shift
    [[ -f $file ]] && cmp -s "$file" <(printf '%s\r\n' "$@")
}
# A file written by the Windows stand-in, not by anything else.
# shellcheck disable=SC2317 # run through `check`, unseen as the script ends in exit
built_by_windows_standin() { [[ -f $1 ]] && cmp -s "$1" <(printf 'MZ stand-in build for Windows\r\n'); }
show_file() {
    [[ -f $1 ]] || {
        echo "       ($1 does not exist)"
        return
    }
    sed 's/^/       | /' "$1"
}

# ---- What the test needs -------------------------------------------------------------------------

# The project's one install list holds Wine and the cross compiler too.
install_missing "Wine and the cross compiler" --wine

# ---- A fresh prefix with the stand-in as VB6 -------------------------------------------------------

temporary_prefix wine-e2e
export DISPLAY=
unset WAYLAND_DISPLAY MARELDO_VB6
# Wine reads non-ASCII arguments right only under a UTF-8 locale that the system has.
export LC_ALL=C.UTF-8

vb6="$prefix/drive_c/Program Files/Microsoft Visual Studio/VB98/VB6.EXE"
drive_c="$prefix/drive_c"

if ! x86_64-w64-mingw32-g++ -std=c++20 -O2 -static -o "$tmp/VB6.EXE" "$top"/tools/vb6-standin/*.cpp \
    >"$tmp/mingw.txt" 2>&1; then
    fail "cross-compiling the Windows stand-in" "$(head -20 "$tmp/mingw.txt")"
    finish
fi
pass "cross-compiling the Windows stand-in"

prefix_start=$(now)
wineboot -u >"$tmp/wineboot.txt" 2>&1
boot_code=$?
wineserver -w
echo "time: prefix set-up $(seconds_since "$prefix_start") s"
if [[ $boot_code -ne 0 || ! -d "$drive_c/windows/system32" ]]; then
    fail "wineboot makes the prefix (exit code $boot_code)" "$(tail -20 "$tmp/wineboot.txt")"
    finish
fi
pass "wineboot makes the prefix"
mkdir -p "$(dirname "$vb6")"
cp "$tmp/VB6.EXE" "$vb6"

# ---- The projects ------------------------------------------------------------------------------------

# Builds: a form with its image, a module and a class.
app="$drive_c/Fontes/Meu Projeto"
write_crlf "$app/App.vbp" 'Type=Exe' 'Form=frmPrincipal.frm' 'Module=Geral; Geral.bas' \
    'Class=clsCliente; Classes\clsCliente.cls' 'Startup="frmPrincipal"' 'ExeName32="App.exe"' \
    'Name="App"'
write_crlf "$app/frmPrincipal.frm" 'VERSION 5.00' 'Begin VB.Form frmPrincipal' 'End'
printf 'lt\0\0' >"$app/frmPrincipal.frx"
write_crlf "$app/Geral.bas" 'Attribute VB_Name = "Geral"' 'Option Explicit'
write_crlf "$app/Classes/clsCliente.cls" 'VERSION 1.0 CLASS' 'Attribute VB_Name = "clsCliente"'

# Fails at line 3 of its module.
erro="$drive_c/Fontes/Com Erro"
write_crlf "$erro/Falha.vbp" 'Type=Exe' 'Module=Calculo; Calculo.bas' 'ExeName32="Falha.exe"'
write_crlf "$erro/Calculo.bas" 'Attribute VB_Name = "Calculo"' 'Option Explicit' \
    "Sub Soma() ' STANDIN:FAIL" 'End Sub'

# Only for the direct runs: names outside ASCII, Path32, a slow build, a missing source, no
# compiled file name, a build that never ends.
relatorios="$drive_c/Fontes/Relatórios"
write_crlf "$relatorios/Relatório.vbp" 'Type=Exe' 'Module=Funcoes; Funções.bas' \
    'ExeName32="Relatório.exe"' 'Path32="..\Saída Final"'
write_crlf "$relatorios/Funções.bas" 'Attribute VB_Name = "Funcoes"' "' STANDIN:SLEEP=1500"
mkdir -p "$drive_c/Fontes/Saída Final" "$drive_c/Saídas"
write_crlf "$drive_c/Fontes/Sem Fonte/Falta.vbp" 'Type=Exe' 'Class=clsAusente; Ausente.cls' \
    'ExeName32="Falta.exe"'
write_crlf "$drive_c/Fontes/Sem Nome/SemNome.vbp" 'Type=Exe' 'Module=Geral; ..\Meu Projeto\Geral.bas'
write_crlf "$drive_c/Fontes/Trava/Trava.vbp" 'Type=Exe' 'Module=Espera; Espera.bas' \
    'ExeName32="Trava.exe"'
write_crlf "$drive_c/Fontes/Trava/Espera.bas" "' STANDIN:HANG"

list="$drive_c/Fontes/Projetos.vbc"
write_crlf "$list" '[DadosProjetos]' 'Count=2' '[Projetos]' 'prj01=C:\Fontes\Meu Projeto\App.vbp' \
    'prj02=C:\Fontes\Com Erro\Falha.vbp'

# ---- The stand-in run directly under Wine ------------------------------------------------------------

direct_start=$(now)
cd "$tmp" || exit 1
log="$drive_c/saida.txt"
wine "$vb6" /make 'C:\Fontes\Meu Projeto\App.vbp' /out 'C:\saida.txt' >"$tmp/direct.txt" 2>&1
code=$?
ok_line="Build of 'App.exe' succeeded."
check "direct: App.vbp builds (exit code $code)" test "$code" -eq 0
check "direct: App.exe written by the Windows stand-in" built_by_windows_standin "$app/App.exe"
check "direct: the log says \"$ok_line\"" has_line "$log" "$ok_line"

wine "$vb6" /make 'C:\Fontes\Com Erro\Falha.vbp' /out 'C:\saida.txt' >>"$tmp/direct.txt" 2>&1
code=$?
# As VB6 reports: the source's full path, the line of the code view (Attribute lines not shown).
error_line="Compile Error in File 'C:\Fontes\Com Erro\Calculo.bas', Line 1 : Syntax error"
failed_line="Build of 'Falha.exe' failed."
check "direct: Falha.vbp fails (exit code $code)" test "$code" -eq 1
check "direct: no Falha.exe" test ! -e "$erro/Falha.exe"
# Each report opens with an empty line.
if has_exactly "$log" "" "$ok_line" "" "$error_line" "$failed_line"; then
    pass "direct: the log keeps the first report and adds the compile error"
else
    fail "direct: the log keeps the first report and adds the compile error" "$(show_file "$log")"
fi

# Arguments and names outside ASCII, switches in capitals, a Path32 folder; the report is
# Windows-1252, as every character fits.
started=$(now)
wine "$vb6" /MAKE 'C:\Fontes\Relatórios\Relatório.vbp' /OUT 'C:\Saídas\relatório.txt' \
    >>"$tmp/direct.txt" 2>&1
code=$?
took=$(seconds_since "$started")
check "direct: Relatório.vbp builds (exit code $code)" test "$code" -eq 0
check "direct: Relatório.exe lands in the Path32 folder" \
    built_by_windows_standin "$drive_c/Fontes/Saída Final/Relatório.exe"
expected=$(printf '%s\r\n' "" "Build of 'Relatório.exe' succeeded." |
    iconv -f UTF-8 -t WINDOWS-1252 | od -An -tx1)
actual=$(od -An -tx1 "$drive_c/Saídas/relatório.txt" 2>/dev/null)
if [[ -n $actual && $actual == "$expected" ]]; then
    pass "direct: the report names the file in Windows-1252"
else
    fail "direct: the report names the file in Windows-1252" "$(show_file "$drive_c/Saídas/relatório.txt")"
fi
check "direct: STANDIN:SLEEP=1500 waits (took $took s)" awk -v t="$took" 'BEGIN { exit !(t >= 1.5) }'

wine "$vb6" /make 'C:\Fontes\Sem Fonte\Falta.vbp' /out 'C:\falta.txt' >>"$tmp/direct.txt" 2>&1
code=$?
check "direct: a missing source fails (exit code $code)" test "$code" -eq 1
if has_exactly "$drive_c/falta.txt" "" "File not found: 'C:\Fontes\Sem Fonte\Ausente.cls'" \
    "Build of 'Falta.exe' failed."; then
    pass "direct: the log names the missing source"
else
    fail "direct: the log names the missing source" "$(show_file "$drive_c/falta.txt")"
fi

wine "$vb6" /make 'C:\Fontes\Sem Nome\SemNome.vbp' /out 'C:\semnome.txt' >>"$tmp/direct.txt" 2>&1
code=$?
check "direct: a project without ExeName32 fails (exit code $code)" test "$code" -eq 1
check "direct: ... naming the project" \
    has_line "$drive_c/semnome.txt" "Build of 'C:\Fontes\Sem Nome\SemNome.vbp' failed."

timeout -k 5 4 wine "$vb6" /make 'C:\Fontes\Trava\Trava.vbp' /out 'C:\trava.txt' \
    >>"$tmp/direct.txt" 2>&1
code=$?
check "direct: STANDIN:HANG is still running after 4 s (exit code $code)" test "$code" -eq 124
check "direct: ... having reported nothing" test ! -s "$drive_c/trava.txt"

wine "$vb6" /make 'C:\Fontes\Meu Projeto\App.vbp' >>"$tmp/direct.txt" 2>&1
code=$?
check "direct: bad usage ends with exit code 2 (got $code)" test "$code" -eq 2
echo "time: direct runs $(seconds_since "$direct_start") s"

# ---- mareldo-cli builds the list through Wine -------------------------------------------------------

# What the direct runs left behind would pass for this part's work.
rm -f "$app/App.exe" "$erro/Falha.exe"
out_dir="$tmp/saida de build"
mkdir -p "$out_dir"
cli_log="$out_dir/saida.txt"
junit="$out_dir/relatório junit.xml"

if [[ ! -x $cli ]]; then
    fail "mareldo-cli exists at $cli"
    finish
fi
cli_start=$(now)
# `wine` is on the PATH, MARELDO_VB6 is unset, WINEPREFIX names the prefix with VB6 in it.
timeout -k 10 600 "$cli" build --timeout 120 --junit "$junit" --log "$cli_log" "$list" \
    >"$tmp/cli.out" 2>"$tmp/cli.err"
code=$?
echo "time: mareldo-cli build $(seconds_since "$cli_start") s"
if [[ $code -eq 1 ]]; then
    pass "mareldo-cli: exit code 1 (one build failed)"
else
    fail "mareldo-cli: exit code 1 (one build failed), got $code" "stdout:" "$(cat "$tmp/cli.out")" \
        "stderr:" "$(cat "$tmp/cli.err")"
fi

# The status of the row listed as PATH.
row_status() { awk -F'\t' -v p="$1" '$5 == p { print $1 }' "$tmp/cli.out"; }
status=$(row_status 'C:\Fontes\Meu Projeto\App.vbp')
check "mareldo-cli: App.vbp's row is ok (got '$status')" test "$status" = ok
status=$(row_status 'C:\Fontes\Com Erro\Falha.vbp')
check "mareldo-cli: Falha.vbp's row is erro (got '$status')" test "$status" = erro
check "mareldo-cli: App.exe written by the Windows stand-in" built_by_windows_standin "$app/App.exe"
check "mareldo-cli: no Falha.exe" test ! -e "$erro/Falha.exe"
if has_line "$cli_log" "$ok_line" && has_line "$cli_log" "$error_line" &&
    has_line "$cli_log" "$failed_line"; then
    pass "mareldo-cli: the log holds both reports"
else
    fail "mareldo-cli: the log holds both reports" "$(show_file "$cli_log")"
fi
if grep -q '<testsuite [^>]*tests="2" failures="1"' "$junit" 2>/dev/null &&
    grep -qF 'Line 1 : Syntax error' "$junit" &&
    grep -qF 'message="C:\Fontes\Com Erro\Calculo.bas:3: Syntax error"' "$junit"; then
    pass "mareldo-cli: the JUnit report has two builds, one failed with its report"
else
    fail "mareldo-cli: the JUnit report has two builds, one failed with its report" "$(show_file "$junit")"
fi

finish
