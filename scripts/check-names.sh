#!/usr/bin/env bash
# Fails when the code holds a name with a kind prefix (fl_, sl_, fg_, sg_) that is not one of the
# names the program keeps (scripts/kept-names.txt), and says where. New names are plain English
# camelCase.
set -euo pipefail
cd "$(dirname "$0")/.."

kept=scripts/kept-names.txt
pattern='\b(fl|sl|fg|sg)_[A-Za-z0-9_]+'
unknown=$(git grep -ohE "$pattern" -- . ":!$kept" | sort -u | grep -vxFf <(grep -v '^#' "$kept") || true)
if [[ -n $unknown ]]; then
    echo "Names with a kind prefix that the program does not keep (see $kept):"
    while IFS= read -r name; do
        git grep -nw -- "$name" -- . ":!$kept" | sed 's/^/  /'
    done <<<"$unknown"
    exit 1
fi
echo "Every prefixed name is one the program keeps."
