#!/bin/sh
# under_openbox.sh PROGRAM [ARGS...]: runs a test program on a virtual X display of its own,
# managed by openbox, so that what a window manager makes of the windows can be seen.
# Exits with 77, a skipped test, when a tool for that is missing.
set -u
for tool in xvfb-run xauth openbox xprop xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "Skipped: $tool is not installed (apt-get install xvfb xauth openbox x11-utils xdotool)."
        exit 77
    fi
done
exec xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -nolisten tcp" sh -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    # Ready once it has claimed the screen: it names itself on the root window.
    tries=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ]; then
            echo "openbox did not start" >&2
            kill $wm
            exit 1
        fi
        sleep 0.1
    done
    "$@"
    status=$?
    kill $wm 2>/dev/null
    wait $wm 2>/dev/null
    exit $status
' sh "$@"
