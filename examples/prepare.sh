#!/usr/bin/env bash
# Gives the example projects the compiled files and file times that show every status:
# Cadastro up to date, Relatorios stale, Novo never built, Util with a missing source, and a
# list entry whose project is gone. Git keeps no file times, so they are set here.
set -euo pipefail
cd "$(dirname "$0")"

old="2024-01-10 09:00"
built="2024-02-01 18:00"
new="2024-03-05 11:30"

mkdir -p Cadastro/bin
printf 'MZ (example compiled file)' > Cadastro/bin/Cadastro.exe
printf 'MZ (example compiled file)' > Relatorios/Relatorios.dll
printf 'MZ (example compiled file)' > Comum/Util.dll
rm -f Novo/Novo.exe

touch -d "$old" Cadastro/*.frm Cadastro/*.frx Cadastro/*.bas Cadastro/*.cls Cadastro/*.vbp \
    Relatorios/*.vbp Comum/*.vbp Comum/*.bas Novo/*
touch -d "$built" Cadastro/bin/Cadastro.exe Relatorios/Relatorios.dll Comum/Util.dll
touch -d "$new" Relatorios/clsRelatorio.cls Comum/modFormata.bas
