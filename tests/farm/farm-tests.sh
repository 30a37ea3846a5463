#!/usr/bin/env bash
# The build farm on a real CI engine: the pipeline `mareldo-cli plan --gitlab-ci` writes is run
# by gitlab-ci-local (its shell executor, each job in a copy of its own) over a generated tree of
# 34 projects in 4 dependency levels (tests/farm/make-tree.sh), with the stand-in compiler. The
# pipeline is asked for as the example's plan job asks (examples/ci/.gitlab-ci.yml), and run with
# the example's runner settings included, as the example's child pipeline runs.
#
#   tests/farm/farm-tests.sh [BIN]    # BIN holds mareldo-cli and vb6-standin; default build/bin
#
# gitlab-ci-local comes from npm, at the version and with the lock file of tests/farm/, installed
# by scripts/install-deps.sh --farm into MARELDO_FARM_TOOLS (default
# ~/.cache/mareldo/gitlab-ci-local-4.55.0). Without Node.js the test is skipped, with a message.
# FARM_KEEP=1 keeps the temporary folder for a look afterwards. The last line is
# "farm-tests: N passed, M failed"; the exit code is 1 when a check failed.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$top/build/bin}
[[ $bin == /* ]] || bin=$PWD/$bin
tools=${MARELDO_FARM_TOOLS:-$HOME/.cache/mareldo/gitlab-ci-local-4.55.0}
runner=$tools/node_modules/.bin/gitlab-ci-local

checks_name=farm-tests
# shellcheck source=tests/wine/checks.sh
source "$top/tests/wine/checks.sh"

if ! command -v node >/dev/null; then
    echo "farm-tests: skipped: Node.js is not installed, and gitlab-ci-local needs it" \
        "(./test.sh --farm, through scripts/install-deps.sh --farm, installs both)"
    echo "farm-tests: 0 passed, 0 failed, 1 skipped"
    exit 0
fi
if [[ ! -x $runner ]] || ! command -v rsync >/dev/null; then
    install_missing "gitlab-ci-local and rsync" --farm
fi
for program in "$bin/mareldo-cli" "$bin/vb6-standin" "$runner"; do
    [[ -x $program ]] || {
        fail "$program is there" "build it first (cmake --build --preset default)"
        finish
    }
done

tmp=$(mktemp -d /tmp/farm-tests.XXXXXX)
# shellcheck disable=SC2317 # run by the EXIT trap, unseen as the script ends in exit
cleanup() {
    if [[ ${FARM_KEEP:-} == 1 ]]; then echo "kept: $tmp"; else rm -rf "$tmp"; fi
}
trap cleanup EXIT
tree=$tmp/tree
records=$tmp/starts.txt

# The text is nowhere in the file.
# shellcheck disable=SC2317 # run through `check`, unseen as the script ends in exit
not_in() { ! grep -qF -- "$1" "$2"; }

# ---- The tree, in a repository of its own ------------------------------------------------------

bash "$top/tests/farm/make-tree.sh" "$tree"
cp "$top/examples/ci/.gitlab-ci.yml" "$top/examples/ci/vb6-runners.yml" "$tree/"
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=farm -c user.email=farm@example.invalid commit -qm "The farm's tree"

# gitlab-ci-local's own options, the same for each run: every job in a copy of the tree, the
# artifacts left in .gitlab-ci-local/ (not copied back), the stand-in given as a CI variable and
# mareldo-cli on the PATH, as a runner has them.
ci_local() {
    (cd "$tree" && PATH="$bin:$PATH" "$runner" --shell-isolation --no-artifacts-to-source \
        --no-color --variable "MARELDO_VB6=$bin/vb6-standin" \
        --variable "STANDIN_STARTS=$records" --variable "MARELDO_LIST=farm.vbc" \
        --variable "MARELDO_SHARDS=3" "$@")
}

# ---- The plan job of the example writes the child pipeline -------------------------------------

run_start=$(now)
ci_local plan >"$tmp/plan.log" 2>&1
plan_code=$?
child=$(find "$tree/.gitlab-ci-local/artifacts" -path '*plan*/mareldo-pipeline.yml' | head -1)
if [[ $plan_code -eq 0 && -s $child ]]; then
    pass "the example's plan job writes the child pipeline"
else
    fail "the example's plan job writes the child pipeline" "$(tail -20 "$tmp/plan.log")"
    finish
fi
echo "time: the plan job $(seconds_since "$run_start") s"
# The child pipeline as the example's trigger job puts it together: the artifact and the runners.
cp "$child" "$tree/mareldo-pipeline.yml"
printf 'include:\n  - local: mareldo-pipeline.yml\n  - local: vb6-runners.yml\n' >"$tree/child.yml"
git -C "$tree" add -A
git -C "$tree" -c user.name=farm -c user.email=farm@example.invalid commit -qm "The child pipeline"
rm -rf "$tree/.gitlab-ci-local"

stages=$(grep -c '^  - "level-' "$tree/mareldo-pipeline.yml")
parallel=$(grep -c '^  parallel: 3$' "$tree/mareldo-pipeline.yml")
if [[ $stages -eq 4 && $parallel -eq 4 ]]; then
    pass "a stage for each of the 4 levels, each spread over 3 jobs"
else
    fail "a stage for each of the 4 levels, each spread over 3 jobs" \
        "$(cat "$tree/mareldo-pipeline.yml")"
fi

# ---- The child pipeline, run ------------------------------------------------------------------

run_start=$(now)
: >"$records"
ci_local --file child.yml >"$tmp/pipeline.log" 2>&1
code=$?
echo "time: the pipeline $(seconds_since "$run_start") s"
jobs_passed=$(grep -c '^ PASS  level-' "$tmp/pipeline.log")
if [[ $code -eq 0 && $jobs_passed -eq 12 ]]; then
    pass "the pipeline's 12 jobs pass"
else
    fail "the pipeline's 12 jobs pass (exit code $code, $jobs_passed passed)" \
        "$(tail -40 "$tmp/pipeline.log")"
fi

# What the checks below read: each project's dependencies, from the same list.
(cd "$tree" && "$bin/mareldo-cli" order --json farm.vbc) >"$tmp/order.json"
(cd "$tree" && "$bin/mareldo-cli" plan --json --shards 3 farm.vbc) >"$tmp/plan.json"

# Each line of the stand-in's records is one start: every project started once, and only after
# every project it waits for.
order_problems=$(python3 - "$tmp/order.json" "$records" <<'PY'
import json, sys
order = json.load(open(sys.argv[1], encoding="utf-8"))["order"]
waits = {p["path"]: p["waitsFor"] for p in order}
started = [line.rstrip("\n").split("\t")[3] for line in open(sys.argv[2], encoding="utf-8")]
problems = []
for path in waits:
    if started.count(path) != 1:
        problems.append(f"{path} started {started.count(path)} times")
for place, path in enumerate(started):
    for dependency in waits.get(path, []):
        if dependency not in started[:place]:
            problems.append(f"{path} started before {dependency}")
if len(started) != len(waits):
    problems.append(f"{len(started)} starts for {len(waits)} projects")
print("\n".join(problems))
PY
)
if [[ -z $order_problems && -s $records ]]; then
    pass "every project built once, none before the projects it waits for"
else
    fail "every project built once, none before the projects it waits for" "$order_problems"
fi

# Each job's copy of the tree, named after the job, with its index: level-2 ... 3 ...
artifacts=$tree/.gitlab-ci-local/artifacts
builds=$tree/.gitlab-ci-local/builds
carried_problems=$(python3 - "$tmp/plan.json" "$artifacts" "$builds" <<'PY'
import json, os, sys
levels = json.load(open(sys.argv[1], encoding="utf-8"))["levels"]
artifacts, builds = sys.argv[2], sys.argv[3]
def jobs(folder, level):
    return [os.path.join(folder, name) for name in sorted(os.listdir(folder))
            if name.startswith(f"level-{level}") and name[len(f"level-{level}")].isalpha()]
problems = []
for level in levels:
    number = level["level"]
    compiled = [f for share in level["shares"] for f in share["compiledFiles"]]
    # The stage's artifacts hold every compiled file of its level, each from one job.
    for file in compiled:
        holders = [job for job in jobs(artifacts, number) if os.path.isfile(os.path.join(job, file))]
        if len(holders) != 1:
            problems.append(f"level {number}: {file} in the artifacts of {len(holders)} jobs")
    for job in jobs(artifacts, number):
        for report in (f"junit-{number}.xml", f"saida-{number}.txt"):
            if not os.path.isfile(os.path.join(job, report)):
                problems.append(f"{os.path.basename(job)}: no {report} among its artifacts")
    # Every job of a later stage found them in its own copy of the tree.
    for later in levels[number + 1:]:
        for job in jobs(builds, later["level"]):
            for file in compiled:
                if not os.path.isfile(os.path.join(job, file)):
                    problems.append(f"{os.path.basename(job)} lacks {file} of level {number}")
print("\n".join(problems))
PY
)
if [[ -z $carried_problems ]]; then
    pass "each stage's compiled files and reports are its artifacts, and reach every later job"
else
    fail "each stage's compiled files and reports are its artifacts, and reach every later job" \
        "$carried_problems"
fi

# The JUnit reports of all jobs together: each project once, built.
junit_problems=$(python3 - "$tmp/order.json" "$artifacts" <<'PY'
import json, os, sys, xml.etree.ElementTree as ET
expected = sorted(p["path"] for p in json.load(open(sys.argv[1], encoding="utf-8"))["order"])
cases = []
for root, _, files in os.walk(sys.argv[2]):
    for name in files:
        if name.startswith("junit-") and name.endswith(".xml"):
            for case in ET.parse(os.path.join(root, name)).iter("testcase"):
                cases.append(case.get("file"))
                if case.find("failure") is not None:
                    print(f"{case.get('file')} failed in {root}")
if sorted(cases) != expected:
    print(f"the reports hold {sorted(cases)}, not {expected}")
PY
)
if [[ -z $junit_problems ]]; then
    pass "the JUnit reports of the jobs hold every project once, built"
else
    fail "the JUnit reports of the jobs hold every project once, built" "$junit_problems"
fi

# A Code Quality report is asked for exactly when the build can write one.
if "$bin/mareldo-cli" build --help | grep -q -- '--codequality'; then
    count=$(find "$artifacts" -name 'codequality-*.json' | wc -l)
    check "each job's Code Quality report is among its artifacts" test "$count" -eq 12
else
    check "no Code Quality report asked of a build that writes none" \
        not_in "codequality" "$tree/mareldo-pipeline.yml"
fi

finish
