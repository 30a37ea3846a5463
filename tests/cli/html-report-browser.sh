#!/usr/bin/env bash
# The page of `mareldo-cli report --html` in a real browser, headless Chromium: a tree built twice
# with the stand-in compiler into a history, the page made from it, its DOM after the browser read
# it (the last run's rows, the links to the failing lines, the sorting script at work, the colour
# scheme it sees) and a screenshot in the light and the dark scheme, left in ARTEFACTS to be looked
# at.
#
#   tests/cli/html-report-browser.sh MARELDO_CLI VB6_STANDIN ARTEFACTS
#
# Exits 77 (skipped) when Chromium is not installed: scripts/install-deps.sh installs it.
# The last line is "html-report-browser: N passed, M failed".
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
cli=$(realpath "$1")
standin=$(realpath "$2")
artefacts=$(realpath -m "$3")

browser=$(command -v chromium || command -v chromium-browser || true)
if [[ -z $browser ]]; then
    echo "SKIP: chromium is not installed (scripts/install-deps.sh installs it); the page was not" \
        "looked at in a browser"
    exit 77
fi

checks_name='html-report-browser'
# shellcheck source=tests/wine/checks.sh
source "$top/tests/wine/checks.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$artefacts"

# A file with its bytes as given (printf's escapes) and a time in seconds since the epoch.
put() {
    mkdir -p "$(dirname "$work/$1")"
    printf '%b' "$2" >"$work/$1"
    touch -d "@$3" "$work/$1"
}
t=1700000000
put Ok/Ok.vbp 'Type=Exe\r\nModule=M; m.bas\r\nExeName32="Ok.exe"\r\n' $t
put Ok/m.bas 'x\r\n' $((t + 20))
put Bad/Bad.vbp 'Type=OleDll\r\nModule=M; m.bas\r\nExeName32="Bad.dll"\r\n' $t
put Bad/m.bas 'Attribute VB_Name = "M"\r\nx = 1\r\ny = <STANDIN:FAIL>\r\n' $((t + 20))
put 'Odd & <b>/Odd.vbp' 'Type=Exe\r\nModule=M; m.bas\r\nExeName32="Odd.exe"\r\n' $t
put 'Odd & <b>/m.bas' "' STANDIN:SLEEP=300\r\nx <STANDIN:FAIL>\r\n" $((t + 20))
put l.vbc '[DadosProjetos]\r\nCount=3\r\n[Projetos]\r\nprj01=Ok/Ok.vbp\r\nprj02=Bad/Bad.vbp\r\nprj03=Odd & <b>/Odd.vbp\r\n' $t

build() { (cd "$work" && MARELDO_VB6=$standin "$cli" build --log saida.txt --history runs.jsonl l.vbc >/dev/null); }
build
# Bad builds the second time: it failed in one run and built in the other.
put Bad/m.bas 'x = 1\r\n' $((t + 30))
build
check "two runs in the history" test "$(wc -l <"$work/runs.jsonl")" -eq 2
(cd "$work" && "$cli" report --html page.html runs.jsonl >/dev/null)
check "the page is written" test -s "$work/page.html"

browse() {
    local profile
    profile=$(mktemp -d)
    local flags=(--headless --disable-gpu --no-first-run --disable-background-networking
        --disable-component-update --disable-sync "--user-data-dir=$profile")
    # The sandbox needs a user of its own; root runs without it.
    [[ $(id -u) -eq 0 ]] && flags+=(--no-sandbox)
    timeout 120 "$browser" "${flags[@]}" "$@" 2>>"$work/browser.log"
    local code=$?
    rm -rf "$profile"
    return $code
}

# The page as the browser built it, with two clicks on "Duration (s)" made after its own script ran,
# and the colour scheme the page sees written into it.
probe() {
    local scheme=$1
    shift
    sed 's|</body></html>|<script>var th = document.querySelector("#last-run-table th:nth-child(3)"); th.click(); th.click(); document.body.setAttribute("data-dark", matchMedia("(prefers-color-scheme: dark)").matches);</script></body></html>|' \
        "$work/page.html" >"$work/probe-$scheme.html"
    browse "$@" --dump-dom "file://$work/probe-$scheme.html" >"$work/dom-$scheme.html"
}
probe light
probe dark --force-dark-mode
dom=$work/dom-light.html

rows=$(grep -o '<tr class="project">' "$dom" | wc -l)
check "the last run's table has a row a project" test "$rows" -eq 3
# The failing line of the first run's error is not in the last run: Odd's is, as a link to its file.
odd_url="file://$work/Odd%20&amp;%20%3Cb%3E/m.bas"
if grep -qF "<a class=\"error-link\" href=\"$odd_url\">Odd &amp; &lt;b&gt;/m.bas:2</a>" "$dom"; then
    pass "the first error links to its file and line"
else
    fail "the first error links to its file and line" "$(grep -o '<a class="error-link"[^>]*>[^<]*</a>' "$dom")"
fi
check "the names are text, not markup" grep -qF 'Odd &amp; &lt;b&gt;/Odd.vbp' "$dom"
check "no element came from a name" test "$(grep -c '<b>' "$dom")" -eq 0
check "the status is in words" grep -qF '<td class="status failed">failed</td>' "$dom"
check "the compiler's report is folded" grep -qF "<details><summary>compiler's report</summary>" "$dom"
check "Bad failed in one run and built in the other" \
    bash -c "sed -n '/<section id=\"flaky\">/,/<\/section>/p' '$dom' | grep -qF '<td>Bad/Bad.vbp</td>'"
# Sorted by duration, longest first: Odd sleeps 300 ms, so it comes first, before the list's first.
order=$(sed -n '/id="last-run-table"/,/<\/table>/p' "$dom" | grep -o '<tr class="project"><td title="[^"]*"' |
    sed 's/.*title="//; s/"$//' | tr '\n' '|')
if [[ $order == "Odd &amp; &lt;b&gt;/Odd.vbp|"* ]]; then
    pass "a second click on a header sorts by it the other way round"
else
    fail "a second click on a header sorts by it the other way round" "$order"
fi
check "the header tells the order" grep -qF '<th aria-sort="descending">Duration (s)</th>' "$dom"
check "the light scheme by default" grep -qF 'data-dark="false"' "$dom"
check "the dark scheme when the system has it" grep -qF 'data-dark="true"' "$work/dom-dark.html"

for scheme in light dark; do
    extra=()
    [[ $scheme == dark ]] && extra=(--force-dark-mode)
    rm -f "$artefacts/html-report-$scheme.png"
    browse "${extra[@]}" --hide-scrollbars --window-size=1280,1100 \
        "--screenshot=$artefacts/html-report-$scheme.png" "file://$work/page.html" >/dev/null
    check "a screenshot in the $scheme scheme" test -s "$artefacts/html-report-$scheme.png"
done
# (Without a session bus it complains of D-Bus, which the page does not need.)
[[ $failed -gt 0 ]] && fail "what the browser said" "$(grep -v dbus "$work/browser.log" | tail -20)"
finish
