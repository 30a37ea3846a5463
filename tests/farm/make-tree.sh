#!/usr/bin/env bash
# Writes a tree of made-up VB6 projects that reference each other's compiled files, for the
# build farm test: 34 projects in 4 dependency levels, with a list of them all (`farm.vbc`, its
# paths relative and written as Windows writes them).
#
#   tests/farm/make-tree.sh DIR
#
# Level 0: eight libraries (B01..B08). Level 1: twelve (M01..M12), each built against one or two
# of level 0. Level 2: ten (U01..U10), each against one of level 1 and one of level 0. Level 3:
# four programs (A1..A4), against level 2. The odd ones of each level put their compiled file in
# the shared folder `bin` (Path32), the others beside their project file; one project's folder
# has a space, an apostrophe and an accent in its name, as users name folders. Each source sleeps
# a little (STANDIN:SLEEP) so that the builds take different times.
set -euo pipefail

dir=$1
mkdir -p "$dir/bin"
: >"$dir/bin/.keep"
listed=()

# project NAME FOLDER TYPE NUMBER REFERENCE...: a project at FOLDER/NAME.vbp; each REFERENCE is
# a project it is built against, as FOLDER|NAME.
project() {
    local name=$1 folder=$2 type=$3 number=$4
    shift 4
    local extension=dll
    [[ $type == Exe ]] && extension=exe
    mkdir -p "$dir/$folder"
    {
        printf 'Type=%s\r\n' "$type"
        printf 'Module=m; m.bas\r\n'
        local reference
        for reference in "$@"; do
            printf 'Reference=*\\A..\\%s\\%s.vbp\r\n' "${reference%|*}" "${reference#*|}"
        done
        printf 'ExeName32="%s.%s"\r\n' "$name" "$extension"
        ((number % 2 == 1)) && printf 'Path32="..\\bin"\r\n'
        printf 'Name="%s"\r\n' "$name"
    } >"$dir/$folder/$name.vbp"
    printf "Attribute VB_Name = \"m\"\r\n' STANDIN:SLEEP=%d\r\n" $((20 + (number * 37) % 180)) \
        >"$dir/$folder/m.bas"
    listed+=("$folder\\$name.vbp")
}

b_ref() { echo "B0$1|B0$1"; }
m_ref() {
    if [[ $1 == 5 ]]; then echo "Relatório d'Área|M05"; else printf 'M%02d|M%02d' "$1" "$1"; fi
}
u_ref() { printf 'U%02d|U%02d' "$1" "$1"; }

for i in 1 2 3 4 5 6 7 8; do
    project "B0$i" "B0$i" OleDll "$i"
done
for i in $(seq 1 12); do
    name=$(printf 'M%02d' "$i")
    refs=("$(b_ref $(((i - 1) % 8 + 1)))")
    ((i % 3 == 0)) && refs+=("$(b_ref $(((i + 2) % 8 + 1)))")
    folder=$name
    [[ $i == 5 ]] && folder="Relatório d'Área"
    project "$name" "$folder" OleDll "$i" "${refs[@]}"
done
for i in $(seq 1 10); do
    project "$(printf 'U%02d' "$i")" "$(printf 'U%02d' "$i")" OleDll "$i" \
        "$(m_ref $(((i - 1) % 12 + 1)))" "$(b_ref $(((i + 4) % 8 + 1)))"
done
for i in 1 2 3 4; do
    project "A$i" "A$i" Exe "$i" "$(u_ref $((i * 2)))" "$(u_ref $((i * 2 - 1)))"
done

{
    printf '[DadosProjetos]\r\nCount=%d\r\n[Projetos]\r\n' "${#listed[@]}"
    for i in "${!listed[@]}"; do
        printf 'prj%02d=%s\r\n' $((i + 1)) "${listed[$i]}"
    done
} >"$dir/farm.vbc"
