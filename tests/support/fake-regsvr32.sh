#!/bin/sh
# Plays regsvr32 (or an ActiveX server) in tests: appends "regsvr32", then each argument, tab
# separated, as one line to $FAKE_REGSVR32_CALLS; sleeps $FAKE_REGSVR32_SLEEP seconds when set;
# exits with $FAKE_REGSVR32_CODE (default 0).
line=regsvr32
for argument in "$@"; do
    line="$line	$argument"
done
printf '%s\n' "$line" >>"${FAKE_REGSVR32_CALLS:-/dev/null}"
if [ -n "${FAKE_REGSVR32_SLEEP:-}" ]; then
    sleep "$FAKE_REGSVR32_SLEEP"
fi
exit "${FAKE_REGSVR32_CODE:-0}"
