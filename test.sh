#!/usr/bin/env bash
# Installs what is missing, checks the format and the shell scripts, builds with warnings as
# errors, runs the static checks of .clang-tidy over src/, and runs every test: once in a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer.
#   ./test.sh          every test
#   ./test.sh --wine   every test, then the end-to-end build through the real Wine, registration
#                      through the real wine regsvr32 (tests/wine/registration-tests.sh), and builds
#                      held up by a dialog (tests/wine/dialog-tests.sh)
#   ./test.sh --fuzz   every test, then each fuzzer of fuzz/ for 60 seconds
#   ./test.sh --windows  every test, then the Windows build with every test program under Wine and
#                        the window under Wine (tests/wine/windows-tests.sh), then the Windows
#                        installer and zip, installed and removed under Wine
#                        (tests/package/windows-installer-tests.sh)
#   ./test.sh --packages every test, then the Debian package from a Release build, installed on
#                        this machine, used and purged again (tests/package/deb-tests.sh; as root)
#   ./test.sh --farm     every test, then the pipeline of `mareldo-cli plan --gitlab-ci` run by
#                        gitlab-ci-local over a generated tree (tests/farm/farm-tests.sh)
set -euo pipefail
cd "$(dirname "$0")"

wine=false
fuzz=false
windows=false
packages=false
farm=false
for argument in "$@"; do
    case "$argument" in
    --wine) wine=true ;;
    --fuzz) fuzz=true ;;
    --windows) windows=true ;;
    --packages) packages=true ;;
    --farm) farm=true ;;
    *)
        echo "usage: ./test.sh [--wine] [--fuzz] [--windows] [--packages] [--farm]" >&2
        exit 2
        ;;
    esac
done

# Each stage says its name; at the end, however the run ends, every stage's time is printed, and
# the stage that failed is named last, so that CI's last lines say what failed and where the time
# went.
stage_names=()
stage_seconds=()
stage_started=
stage() {
    stage_end
    stage_names+=("$1")
    stage_started=$(date +%s)
    echo "== $1"
}
stage_end() {
    if [[ -n $stage_started ]]; then
        stage_seconds+=($(($(date +%s) - stage_started)))
    fi
    stage_started=
}
report_stages() {
    local code=$?
    stage_end
    echo "== Time of each stage"
    local i
    for i in "${!stage_names[@]}"; do
        printf '%6s s  %s\n' "${stage_seconds[$i]:-?}" "${stage_names[$i]}"
    done
    if [[ $code -ne 0 && ${#stage_names[@]} -gt 0 ]]; then
        echo "== FAILED in: ${stage_names[-1]} (exit code $code); its output is above"
    fi
}
trap report_stages EXIT

stage "Installing what is missing"
# What the asked-for stages need comes first, so that the build finds it too (the Wine runner is
# cross-built only where mingw-w64 is there).
extras=()
$wine && extras+=(--wine)
$windows && extras+=(--windows)
$packages && extras+=(--packages)
$farm && extras+=(--farm)
./scripts/install-deps.sh "${extras[@]}"

jobs=$(nproc 2>/dev/null || echo 2)
# The program's version, as CMakeLists.txt sets it, names the packages.
version=$(sed -n 's/^project(Mareldo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
export QT_QPA_PLATFORM=offscreen

# A preset of CMakePresets.json: configured with warnings as errors, built, tested.
run_suite() {
    local preset=$1
    cmake --preset "$preset" -DMARELDO_WERROR=ON >/dev/null
    cmake --build --preset "$preset" --parallel "$jobs"
    ctest --preset "$preset" --parallel "$jobs"
}

stage "Format"
find src tests tools fuzz bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run --Werror

stage "Names"
./scripts/check-names.sh

stage "Shell scripts"
# Every shell script the repository holds: a first line that starts a shell, or a name ending in
# .sh or .bash-completion (the sourced ones, which name their shell to shellcheck instead).
starts_shell='^#!.*[/ ](ba|da|k)?sh([[:space:]]|$)'
shell_scripts=()
while IFS= read -r -d '' file; do
    [[ -f $file ]] || continue
    first_line=
    IFS= read -r first_line <"$file" || true
    if [[ $first_line =~ $starts_shell || $file == *.sh || $file == *.bash-completion ]]; then
        shell_scripts+=("$file")
    fi
done < <(git ls-files -z)
echo "${shell_scripts[*]}"
shellcheck "${shell_scripts[@]}"

stage "Build and tests"
run_suite default

stage "Static checks"
run-clang-tidy -p build -quiet -j "$jobs" "$PWD/src/" >/tmp/mareldo-clang-tidy.log 2>&1 || {
    grep -E "(warning|error):" /tmp/mareldo-clang-tidy.log | sort -u >&2
    echo "clang-tidy found the above; the whole output is in /tmp/mareldo-clang-tidy.log" >&2
    exit 1
}

stage "Build and tests under the address and undefined-behaviour sanitizers"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite asan

if $wine; then
    stage "Building through the real Wine"
    bash tests/wine/wine-e2e.sh build/bin/mareldo-cli
    stage "Registration through the real wine regsvr32"
    bash tests/wine/registration-tests.sh build/bin/mareldo-cli build/bin/vb6-standin
    stage "Builds held up by a dialog, under Wine and Xvfb"
    bash tests/wine/dialog-tests.sh "" build/bin
fi

if $windows; then
    stage "The Windows build, every test program under Wine, the window under Wine"
    ./scripts/install-deps.sh --windows
    ./scripts/build-qt-windows.sh
    bash tests/wine/windows-tests.sh
    stage "The Windows installer and zip, installed and removed under Wine"
    cmake --build --preset windows --target windows-installer package
    bash tests/package/windows-installer-tests.sh \
        "build-windows/mareldo-$version-win64-setup.exe" "build-windows/mareldo-$version-win64.zip"
fi

if $packages; then
    stage "The Debian package, installed on this machine and purged again"
    ./scripts/install-deps.sh --packages
    cmake --preset release >/dev/null
    cmake --build --preset release --parallel "$jobs" --target package
    bash tests/package/deb-tests.sh "build-release/mareldo_${version}_$(dpkg --print-architecture).deb"
fi

if $farm; then
    stage "The build farm's pipeline, run by gitlab-ci-local"
    bash tests/farm/farm-tests.sh build/bin
fi

if $fuzz; then
    stage "Fuzzing the readers, 60 seconds each"
    bash fuzz/run.sh 60
fi
