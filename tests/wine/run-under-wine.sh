#!/usr/bin/env bash
# Starts a Windows test program under Wine for CTest (the Windows toolchain file makes this the
# launcher of every test).
#   tests/wine/run-under-wine.sh PROGRAM.exe [ARGUMENTS...]
# Wine hands no QT_* variable of Linux to Windows programs: QT_QPA_PLATFORM (offscreen for the
# tests) goes into the prefix's user environment instead. And Qt Test on Windows sends its report
# to the debugger unless it is given a file: the report goes to a file and is shown afterwards.
set -uo pipefail
if [[ -n ${QT_QPA_PLATFORM:-} ]]; then
    wine reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /t REG_SZ /d "$QT_QPA_PLATFORM" /f \
        >/dev/null 2>&1
fi
report=$(mktemp /tmp/wine-test-report.XXXXXX)
trap 'rm -f "$report"' EXIT
wine "$@" -o "Z:$report,txt"
code=$?
cat "$report"
exit "$code"
