#!/usr/bin/env bash
# Runs a window test program on a virtual X display managed by openbox, so that its windows get
# a real window manager's frames and placement rather than the offscreen platform's none.
#   tests/ui/with-openbox.sh PROGRAM [ARGUMENTS...]
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$@"
fi
shift

# openbox's own settings as installed, never the user's.
config=$(mktemp -d)
trap 'kill "$wm" 2>/dev/null || true; rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config openbox >/dev/null 2>&1 &
wm=$!

# Windows mapped before openbox manages the screen would go unframed at first.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm" 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "openbox did not take the screen within 10 seconds" >&2; exit 1; }

# Under the leak checker, what the X11 platform's libraries keep is theirs, not the program's.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/xcb-platform.lsan.supp" \
    QT_QPA_PLATFORM=xcb "$@"
