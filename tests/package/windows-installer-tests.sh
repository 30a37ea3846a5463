#!/usr/bin/env bash
# The Windows installer and zip, proved under Wine: in a fresh 64-bit prefix the installer runs
# silently for every user and then for the current user alone; each time the installed
# mareldo-cli.exe analyses the example list, the .vbc file type is looked up in the registry hive
# of that mode (and, for every user, opens the window on a list as Explorer would), and the
# uninstaller takes the programs, the Start menu entry, the file type and the folder away again.
#
#   tests/package/windows-installer-tests.sh INSTALLER.exe ZIP
#
# Needs Wine, Xvfb and xdotool (scripts/install-deps.sh --windows). The screenshot lands in
# build-windows/artefacts/. The last line is "windows-installer-tests: N passed, M failed".
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
installer=$(realpath "$1")
zip=$(realpath "$2")
artefacts=$top/build-windows/artefacts

checks_name=windows-installer-tests
# shellcheck source=tests/wine/checks.sh
source "$top/tests/wine/checks.sh"

# ---- The zip ------------------------------------------------------------------------------------

# The files of the zip, the top folder left out.
zipped=$(unzip -Z1 "$zip" 2>&1 | sed 's|^[^/]*/||' | grep -v '^$' | sort | tr '\n' ' ')
if [[ $zipped == 'mareldo-cli.exe mareldo-runner.exe mareldo.exe ' ]]; then
    pass "the zip holds mareldo.exe, mareldo-cli.exe and mareldo-runner.exe"
else
    fail "the zip holds mareldo.exe, mareldo-cli.exe and mareldo-runner.exe" "$zipped"
fi

# ---- A fresh 64-bit prefix ----------------------------------------------------------------------

tmp=$(mktemp -d /tmp/mareldo-installer.XXXXXX)
export WINEPREFIX="$tmp/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no dialogs offering to install Mono or Gecko
export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY MARELDO_VB6 MARELDO_OUTPUT_DIR QT_QPA_PLATFORM
xvfb_pid=
# shellcheck disable=SC2317 # run by the EXIT trap, unseen as the script ends in exit
cleanup() {
    wineserver -k >/dev/null 2>&1
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

start_xvfb "$tmp/xvfb.txt"
# A window manager gives windows the focus, as a desktop would.
openbox >"$tmp/openbox.txt" 2>&1 &

prefix_start=$(now)
if wineboot -u >"$tmp/wineboot.txt" 2>&1 && wineserver -w; then
    pass "wineboot makes a 64-bit prefix"
else
    fail "wineboot makes a 64-bit prefix" "$(tail -20 "$tmp/wineboot.txt")"
    finish
fi
echo "time: prefix set-up $(seconds_since "$prefix_start") s"

# A registry value, as `reg query` prints it: the text after the type. KEY [NAME]; without a
# name, the key's default value.
registry_value() {
    local value=(/ve)
    [[ -n ${2:-} ]] && value=(/v "$2")
    wine reg query "$1" "${value[@]}" 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p'
}
# A registry key exists.
registry_has() { wine reg query "$1" >/dev/null 2>&1; }

"$top/examples/prepare.sh"
windows_user=$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
drive_c=$WINEPREFIX/drive_c

# The example list's projects as listed, each with the status the analysis gives it.
expected_rows=$'examples\\Cadastro\\Cadastro.vbp\tnao_prec_compilar
examples\\Relatorios\\Relatorios.vbp\tcompilavel
examples\\Novo\\Novo.vbp\tnao_verificado
examples\\Comum\\Util.vbp\tnao_verificado
examples\\Arquivado\\Arquivado.vbp\tnao_verificado'

# mode|hive|program folder|Start menu folder, the folders under drive_c
modes=(
    "AllUsers|HKLM|Program Files/Mareldo|ProgramData/Microsoft/Windows/Start Menu/Programs"
    "CurrentUser|HKCU|users/$windows_user/AppData/Local/Programs/Mareldo|users/$windows_user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
)
for row in "${modes[@]}"; do
    IFS='|' read -r mode hive folder start_menu <<<"$row"
    folder=$drive_c/$folder
    start_menu=$drive_c/$start_menu
    classes="$hive\\Software\\Classes"
    echo "-- $mode"

    install_start=$(now)
    if wine "$installer" /S "/$mode" >"$tmp/install.txt" 2>&1 && wineserver -w &&
        [[ -f $folder/mareldo.exe && -f $folder/mareldo-cli.exe && -f $folder/mareldo-runner.exe &&
        -f $folder/uninstall.exe ]]; then
        pass "$mode: the silent installer puts the programs and the uninstaller in ${folder#"$drive_c"/}"
    else
        fail "$mode: the silent installer puts the programs and the uninstaller in ${folder#"$drive_c"/}" \
            "$(ls "$folder" 2>&1)" "$(cat "$tmp/install.txt")"
        continue
    fi
    echo "time: install $(seconds_since "$install_start") s"
    check "$mode: the Start menu entry" test -f "$start_menu/Mareldo.lnk"

    # The installed command line on the example list, from the repository's top folder as the
    # list's relative paths ask. The log goes beside the program, whose folder is writable.
    (cd "$top" && wine "$folder/mareldo-cli.exe" status 'examples\demo.vbc') >"$tmp/status.txt" 2>&1
    rows=$(tr -d '\r' <"$tmp/status.txt" | awk -F'\t' 'NF >= 5 { print $5 "\t" $1 }')
    if [[ $rows == "$expected_rows" ]]; then
        pass "$mode: the installed mareldo-cli.exe status analyses the example list"
    else
        fail "$mode: the installed mareldo-cli.exe status analyses the example list" \
            "$(cat "$tmp/status.txt")"
    fi

    program_path=$(winepath -w "$folder/mareldo.exe" 2>/dev/null)
    type_name=$(registry_value "$classes\\.vbc")
    command=$(registry_value "$classes\\$type_name\\shell\\open\\command")
    if [[ $type_name == Mareldo.List && $command == "\"$program_path\" \"%1\"" ]]; then
        pass "$mode: .vbc opens with $command"
    else
        fail "$mode: .vbc opens with \"$program_path\" \"%1\"" "type: $type_name" "command: $command"
    fi
    check "$mode: the uninstaller is registered" \
        registry_has "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mareldo"

    # Explorer's way of opening a list: through the file type. The list names the example
    # projects by full path, as the folder a file type starts in is not this one; opening it
    # notes two problems in the log beside the program, which the result window shows first.
    # Wine looks file types up in the machine's classes only, so the per-user type is checked in
    # the registry alone.
    if [[ $mode == AllUsers ]]; then
        list="$tmp/Lista de projetos.vbc"
        n=0
        {
            printf '[DadosProjetos]\r\nCount=5\r\n[Projetos]\r\n'
            for project in Cadastro/Cadastro Relatorios/Relatorios Novo/Novo Comum/Util \
                Arquivado/Arquivado; do
                printf 'prj%02d=%s\r\n' $((++n)) "$(winepath -w "$top/examples/$project.vbp")"
            done
        } >"$list"
        rm -f "$folder/saida.txt" # the status run's
        wine start /unix "$list" >"$tmp/start.txt" 2>&1
        result=$(window_named '^Result$')
        # To the window that has the focus, as a user's key goes (see windows-tests.sh).
        [[ -n $result ]] && xdotool windowactivate --sync "$result" >/dev/null 2>&1 &&
            xdotool key Return 2>/dev/null
        window=$(window_named ' - Lista de projetos\.vbc$')
        sleep 2
        mkdir -p "$artefacts"
        import -window root "$artefacts/mareldo-installed-opened-from-file-type.png" 2>/dev/null
        if [[ -n $window ]] && grep -q 'Novo.exe' "$folder/saida.txt" 2>/dev/null; then
            pass "$mode: opening a .vbc file through its file type analyses it in the window"
        else
            fail "$mode: opening a .vbc file through its file type analyses it in the window" \
                "$(cat "$tmp/start.txt")" "$(cat "$folder/saida.txt" 2>&1)"
        fi
        wineserver -k >/dev/null 2>&1
        wineserver -w
    fi

    # The uninstaller finds the mode by itself, as when started from the Start menu's folder.
    # It copies itself away and returns at once: wineserver -w waits for the copy to end.
    wine "$folder/uninstall.exe" /S >"$tmp/uninstall.txt" 2>&1
    wineserver -w
    check "$mode: the uninstaller removes the folder" test ! -e "$folder"
    check "$mode: the uninstaller removes the Start menu entry" test ! -e "$start_menu/Mareldo.lnk"
    if registry_has "$classes\\.vbc" || registry_has "$classes\\Mareldo.List"; then
        fail "$mode: the uninstaller removes the .vbc file type" \
            "$(wine reg query "$classes\\.vbc" /s 2>&1)"
    else
        pass "$mode: the uninstaller removes the .vbc file type"
    fi
    if registry_has "$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Mareldo" ||
        registry_has "$hive\\Software\\Mareldo"; then
        fail "$mode: the uninstaller removes its own registry keys"
    else
        pass "$mode: the uninstaller removes its own registry keys"
    fi
done

finish
