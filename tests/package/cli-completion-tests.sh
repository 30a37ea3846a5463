#!/usr/bin/env bash
# The command line's bash completion and manual page against the command line itself: every
# command and option that `mareldo-cli --help` names is completed and documented, and the
# completion offers what each position takes.
#
#   tests/package/cli-completion-tests.sh MARELDO_CLI
#
# Needs bash-completion. The last line is "cli-completion-tests: N passed, M failed".
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
cli=$1
completion=$top/packaging/linux/mareldo-cli.bash-completion
manual=$top/packaging/linux/mareldo-cli.1

checks_name='cli-completion-tests'
# shellcheck source=tests/wine/checks.sh
source "$top/tests/wine/checks.sh"

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion
# shellcheck source=packaging/linux/mareldo-cli.bash-completion
source "$completion"

# ---- What --help names -------------------------------------------------------------------------

# The commands' usage lines: two spaces, the command, its options.
help=$("$cli" --help)
usage_lines=$(sed -n '/^Commands:/,/^Options:/p' <<<"$help" | grep -E '^  [a-z]+( |$)')
if [[ -n $usage_lines ]]; then
    pass "--help has usage lines"
else
    fail "--help has usage lines" "$help"
fi
# The man page's text with its escaped hyphens read as hyphens.
manual_text=$(sed 's/\\-/-/g' "$manual")

missing=()
while read -r command rest; do
    grep -qF -- "$command " <<<"$(printf '%s\n' "${_mareldo_cli_words[@]}")" ||
        missing+=("completion: $command")
    grep -qE "^\.B(I)? $command( |$)" <<<"$manual_text" || missing+=("manual: $command")
    mapfile -t options < <(grep -oE -- '--[a-z][a-z-]*' <<<"$rest")
    for option in "${options[@]}"; do
        printf '%s\n' "${_mareldo_cli_words[@]}" | grep -qE -- "^$command $option( |$)" ||
            missing+=("completion: $command $option")
        grep -qE -- "^\.BR? .*$option|^\.BI $option" <<<"$manual_text" ||
            missing+=("manual: $option")
    done
done <<<"$usage_lines"
if [[ ${#missing[@]} -eq 0 ]]; then
    pass "every command and option of --help is completed and documented"
else
    fail "every command and option of --help is completed and documented" "${missing[@]}"
fi

# ---- What the completion offers ----------------------------------------------------------------

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub
touch a.vbc b.vbp c.txt d.vbg

# The words offered for a command line whose last word is being typed, sorted.
complete_line() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _mareldo_cli mareldo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | grep -v '^$' | sort | tr '\n' ' '
}

# command line|words offered
cases=(
    "mareldo-cli |--help --version build check doctor find order plan report status unregister "
    "mareldo-cli st|status "
    "mareldo-cli status --|--cascade --define --exact --explain --help --json --log --outdir --profile --set --set-version --state "
    "mareldo-cli build --|--annotations --cascade --codequality --define --dialog-grace --exact --help --history --jobs --json --junit --keep-temp --level --log --no-preflight --order --outdir --preflight --profile --promote-compat --register --selected --set --set-version --shard --state --timeout --timings "
    "mareldo-cli build --order |list references "
    "mareldo-cli build --annotations |github gitlab msbuild "
    "mareldo-cli build --register |always auto never "
    "mareldo-cli plan --|--gitlab-ci --help --json --shards --timings "
    "mareldo-cli unregister |a.vbc b.vbp d.vbg sub "
    "mareldo-cli doctor --|--help --wine "
    "mareldo-cli status |a.vbc b.vbp d.vbg sub "
    "mareldo-cli build --json |a.vbc b.vbp d.vbg sub "
    "mareldo-cli build --log |a.vbc b.vbp c.txt d.vbg sub "
    "mareldo-cli build --timeout |"
    "mareldo-cli find |sub "
    "mareldo-cli check --|--help --json "
    "mareldo-cli check |a.vbc b.vbp d.vbg sub "
)
for row in "${cases[@]}"; do
    line=${row%%|*}
    expected=${row#*|}
    offered=$(complete_line "$line")
    if [[ $offered == "$expected" ]]; then
        pass "'$line' offers: $expected"
    else
        fail "'$line' offers: $expected" "offered: $offered"
    fi
done

finish
