#!/bin/sh
# Runs a command in a private Xvfb, with openbox unless -n is given, and
# stops both afterwards by PID; a process of the run still there after that
# is ended and fails the run.
#   with-xvfb.sh [-d :N] [-n] [-g 1280x1024x24] -- COMMAND [ARGS...]
# Without -d the server takes the first free display number.
# The command gets DISPLAY (and QT_QPA_PLATFORM=xcb). Exit status: the
# command's, or 1 when it left a process running; 77 when Xvfb, openbox or
# xprop is missing; 99 when the server or the window manager does not come up.
display= wm=openbox geometry=1280x1024x24
while [ $# -gt 0 ]; do
    case $1 in
    -d) display=$2; shift 2 ;;
    -n) wm=; shift ;;
    -g) geometry=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-d DISPLAY] [-n] [-g WxHxD] -- COMMAND..." >&2; exit 2; }
for tool in Xvfb xprop $wm; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool not installed" >&2; exit 77; }
done
if [ -n "$display" ] && { [ -e "/tmp/.X11-unix/X${display#:}" ] || [ -e "/tmp/.X${display#:}-lock" ]; }; then
    echo "ERROR: display $display is in use" >&2
    exit 99
fi

. "$(dirname "$0")/leftovers.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/nubo-xvfb.XXXXXX") || exit 99
export NUBO_XVFB_RUN="$work"
xpid= wpid=
stop() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null
    i=0
    while kill -0 "$1" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
# Whatever the command left (a bus, a helper) goes too, and fails the run.
cleanup() {
    status=$?
    stop "$wpid"
    stop "$xpid"
    end_leftovers "NUBO_XVFB_RUN=$work" || status=1
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# -noreset: no reset, and no stall for the next client, when the last one leaves.
# -displayfd: Xvfb writes the display number once it accepts connections.
Xvfb $display -noreset -nolisten tcp -screen 0 "$geometry" -displayfd 3 3>"$work/ready" \
    >"$work/xvfb.log" 2>&1 &
xpid=$!
i=0
until [ -s "$work/ready" ]; do
    if ! kill -0 "$xpid" 2>/dev/null || [ $i -ge 100 ]; then
        echo "ERROR: Xvfb $display did not come up:" >&2; cat "$work/xvfb.log" >&2; exit 99
    fi
    sleep 0.1; i=$((i + 1))
done
export DISPLAY=:$(cat "$work/ready")

if [ -n "$wm" ]; then
    # A private, empty configuration: the user's menu or autostart must not interfere.
    mkdir -p "$work/config"
    XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/wm.log" 2>&1 &
    wpid=$!
    # Ready when openbox has put up its _NET_SUPPORTING_WM_CHECK window.
    i=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        if ! kill -0 "$wpid" 2>/dev/null || [ $i -ge 100 ]; then
            echo "ERROR: openbox did not come up:" >&2; cat "$work/wm.log" >&2; exit 99
        fi
        sleep 0.1; i=$((i + 1))
    done
fi

QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent}" "$@"
