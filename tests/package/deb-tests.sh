#!/usr/bin/env bash
# The Debian package, proved on this machine: its contents and metadata checked by lintian,
# desktop-file-validate and appstreamcli, then installed with dpkg, used the way a user would (the
# command line, its manual page, the .vbc file type, the window started from the menu's Exec line
# under Xvfb), and purged again so that the machine is left as it was.
#
#   tests/package/deb-tests.sh PACKAGE.deb      (as root: it installs the package)
#
# Needs the packages of scripts/install-deps.sh --packages. The screenshot lands in
# build-release/artefacts/. The last line is "deb-tests: N passed, M failed".
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(realpath "$1")
artefacts=$top/build-release/artefacts

checks_name='deb-tests'
# shellcheck source=tests/wine/checks.sh
source "$top/tests/wine/checks.sh"

export LC_ALL=C.UTF-8
unset WAYLAND_DISPLAY MARELDO_VB6 MARELDO_OUTPUT_DIR
tmp=$(mktemp -d /tmp/mareldo-deb.XXXXXX)
xvfb_pid=
# shellcheck disable=SC2317 # run by the EXIT trap, unseen as the script ends in exit
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    if dpkg-query -W -f='${Status}' mareldo 2>/dev/null | grep -q installed; then
        dpkg --purge mareldo >/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT

# ---- The package as a file ----------------------------------------------------------------------

# lintian's errors fail; its warnings are shown.
if lintian --fail-on error --tag-display-limit 0 "$deb" >"$tmp/lintian.txt" 2>&1; then
    pass "lintian reports no error"
else
    fail "lintian reports no error" "$(cat "$tmp/lintian.txt")"
fi
grep -E "^[WIP]:" "$tmp/lintian.txt" | sed 's/^/       | /'

depends=$(dpkg-deb -f "$deb" Depends)
if [[ $depends == *libqt6widgets6* && $depends == *libc6* ]]; then
    pass "Depends comes from the shared libraries: $depends"
else
    fail "Depends comes from the shared libraries" "$depends"
fi

dpkg-deb -x "$deb" "$tmp/root"
contents=(
    usr/bin/mareldo
    usr/bin/mareldo-cli
    usr/lib/mareldo/mareldo-runner.exe
    usr/share/applications/org.mareldo.Mareldo.desktop
    usr/share/metainfo/org.mareldo.Mareldo.metainfo.xml
    usr/share/mime/packages/mareldo.xml
    usr/share/man/man1/mareldo.1.gz
    usr/share/man/man1/mareldo-cli.1.gz
    usr/share/bash-completion/completions/mareldo-cli
    usr/share/doc/mareldo/copyright
)
missing=()
for file in "${contents[@]}"; do
    [[ -f $tmp/root/$file ]] || missing+=("$file")
done
if [[ ${#missing[@]} -eq 0 ]]; then
    pass "the package holds the programs and the desktop files"
else
    fail "the package holds the programs and the desktop files" "missing: ${missing[*]}"
fi

# Each icon of the theme is a PNG picture of its folder's size.
wrong=()
for size in 16 22 24 32 48 64 128 256; do
    icon=$tmp/root/usr/share/icons/hicolor/${size}x$size/apps/mareldo.png
    file -b "$icon" 2>/dev/null | grep -q "PNG image data, $size x $size," || wrong+=("$size")
done
if [[ ${#wrong[@]} -eq 0 ]]; then
    pass "the icon in every hicolor size"
else
    fail "the icon in every hicolor size" "wrong or missing: ${wrong[*]}"
fi

desktop=$tmp/root/usr/share/applications/org.mareldo.Mareldo.desktop
if desktop-file-validate "$desktop" >"$tmp/desktop.txt" 2>&1 && [[ ! -s $tmp/desktop.txt ]]; then
    pass "desktop-file-validate finds nothing in the desktop entry"
else
    fail "desktop-file-validate finds nothing in the desktop entry" "$(cat "$tmp/desktop.txt")"
fi
if appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/org.mareldo.Mareldo.metainfo.xml" \
    >"$tmp/appstream.txt" 2>&1; then
    pass "appstreamcli validates the metainfo"
else
    fail "appstreamcli validates the metainfo" "$(cat "$tmp/appstream.txt")"
fi

# ---- Installed ----------------------------------------------------------------------------------

if dpkg -i "$deb" >"$tmp/dpkg.txt" 2>&1; then
    pass "dpkg -i installs the package"
else
    fail "dpkg -i installs the package" "$(cat "$tmp/dpkg.txt")"
    finish
fi

version=$(dpkg-deb -f "$deb" Version)
output=$(cd / && mareldo-cli --version 2>&1)
if [[ $(command -v mareldo-cli) == /usr/bin/mareldo-cli && $output == "mareldo-cli $version" ]]; then
    pass "mareldo-cli --version: $output"
else
    fail "/usr/bin/mareldo-cli --version says $version" "$output"
fi

MANPAGER=cat MANWIDTH=100 man mareldo-cli >"$tmp/man.txt" 2>&1
if grep -q 'mareldo-cli - analyse and rebuild lists of VB6 projects' "$tmp/man.txt" &&
    grep -q 'EXIT STATUS' "$tmp/man.txt"; then
    pass "man mareldo-cli shows its page"
else
    fail "man mareldo-cli shows its page" "$(head "$tmp/man.txt")"
fi

# The file type as the desktop sees it, with no per-user choice in the way.
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
type=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$top/examples/demo.vbc" 2>&1)
handler=$(xdg-mime query default "$type" 2>&1)
if [[ $type == application/x-mareldo-list && $handler == org.mareldo.Mareldo.desktop ]]; then
    pass "a .vbc file is $type, opened by $handler"
else
    fail "a .vbc file is application/x-mareldo-list, opened by org.mareldo.Mareldo.desktop" \
        "type: $type" "handler: $handler"
fi
rows=()
for row in "vbp text/x-vb6-project" "vbg text/x-vb6-group"; do
    read -r extension expected <<<"$row"
    printf 'Type=Exe\r\n' >"$tmp/Project.$extension"
    found=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$tmp/Project.$extension" 2>&1)
    [[ $found == "$expected" ]] || rows+=(".$extension is $found")
done
if [[ ${#rows[@]} -eq 0 ]]; then
    pass ".vbp and .vbg are VB6 project and group files"
else
    fail ".vbp and .vbg are VB6 project and group files" "${rows[@]}"
fi

# The window, started as the menu starts it: the desktop entry's Exec line with the list for %f.
start_xvfb "$tmp/xvfb.txt"
start_openbox "$tmp/openbox.txt"

"$top/examples/prepare.sh"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/org.mareldo.Mareldo.desktop)
read -r -a command <<<"${exec_line//%f/examples/demo.vbc}"
(cd "$top" && MARELDO_OUTPUT_DIR=$tmp QT_QPA_PLATFORM=xcb exec "${command[@]}") \
    >"$tmp/mareldo.txt" 2>&1 &
mareldo_pid=$!
# Opening the example list notes two problems, which the result window shows first.
result=$(window_named '^Result$')
# The key goes to the window that has the focus, as the user's would: one sent to a window
# that closes on the press lands where the focus goes next, the list, where Enter builds.
[[ -n $result ]] && xdotool windowactivate --sync "$result" >/dev/null 2>&1 &&
    xdotool key Return 2>/dev/null
main=$(window_named 'demo\.vbc$')
sleep 1
mkdir -p "$artefacts"
import -window root "$artefacts/mareldo-deb-from-desktop-entry.png" 2>/dev/null
if [[ -n $main ]] && grep -q 'Novo.exe' "$tmp/saida.txt" 2>/dev/null; then
    pass "'$exec_line' opens examples/demo.vbc in the window: $(xdotool getwindowname "$main")"
else
    fail "'$exec_line' opens examples/demo.vbc in the window" "$(cat "$tmp/mareldo.txt")"
fi
kill "$mareldo_pid" 2>/dev/null
wait "$mareldo_pid" 2>/dev/null

# ---- Removed ------------------------------------------------------------------------------------

if dpkg --purge mareldo >"$tmp/dpkg.txt" 2>&1 && [[ ! -e /usr/bin/mareldo-cli ]] &&
    [[ ! -e /usr/share/mime/packages/mareldo.xml ]] &&
    ! grep -qs 'application/x-mareldo-list' /usr/share/applications/mimeinfo.cache; then
    pass "dpkg --purge removes the package and its file type"
else
    fail "dpkg --purge removes the package and its file type" "$(cat "$tmp/dpkg.txt")"
fi

finish
