#!/bin/sh
# Runs a command against a private headless weston and stops weston afterwards;
# a process of the run still there after that is ended and fails the run.
#   with-weston.sh [-s SOCKET] [-b BACKEND] [-l LOG] -- COMMAND [ARGS...]
# The command gets QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY and its own
# XDG_RUNTIME_DIR; with -b x11-backend.so, weston runs on the X server of
# DISPLAY, which the command gets as NUBO_WESTON_X_DISPLAY (to press keys);
# NUBO_WESTON_VERSION is what `weston --version` says.
# Exit status: the command's, or 1 when it left a process running; 77 when
# weston or its headless backend is missing (CTest SKIP_RETURN_CODE); 99 when
# weston does not come up.
socket=nubo-test-$$
backend=headless-backend.so
log=
while [ $# -gt 0 ]; do
    case $1 in
    -s) socket=$2; shift 2 ;;
    -b) backend=$2; shift 2 ;;
    -l) log=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [-s SOCKET] [-b BACKEND] [-l LOG] -- COMMAND..." >&2; exit 2; }
command -v weston >/dev/null 2>&1 || { echo "SKIP: weston not installed" >&2; exit 77; }
found=
for dir in /usr/lib/*/libweston-*/ /usr/lib/libweston-*/ /usr/lib64/libweston-*/; do
    [ -e "$dir$backend" ] && found=1
done
[ -n "$found" ] || { echo "SKIP: weston $backend not installed" >&2; exit 77; }

. "$(dirname "$0")/leftovers.sh"
runtime=$(mktemp -d "${TMPDIR:-/tmp}/nubo-weston.XXXXXX") || exit 99
chmod 700 "$runtime"
export NUBO_WESTON_RUN="$runtime"
[ -n "$log" ] || log=$runtime/weston.log
pid=
# Whatever the command left (a bus, a helper) goes too, and fails the run.
cleanup() {
    status=$?
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null
        # weston ends its shell client itself; give it a moment, then insist.
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
        kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    end_leftovers "NUBO_WESTON_RUN=$runtime" || status=1
    rm -rf "$runtime"
    exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# No panel, no screen lock: a test may run longer than the idle time.
cat > "$runtime/weston.ini" <<INI
[core]
shell=desktop-shell.so
idle-time=0
[shell]
panel-position=none
locking=false
INI

XDG_RUNTIME_DIR=$runtime weston --backend="$backend" --socket="$socket" --config="$runtime/weston.ini" \
    --width=1200 --height=900 --log="$log" </dev/null >/dev/null 2>&1 &
pid=$!

# Ready when the socket is there; weston dying first is a hard error.
i=0
until [ -S "$runtime/$socket" ]; do
    if ! kill -0 "$pid" 2>/dev/null || [ $i -ge 100 ]; then
        echo "ERROR: weston did not come up; its log:" >&2
        cat "$log" >&2 2>/dev/null
        exit 99
    fi
    sleep 0.1
    i=$((i + 1))
done

x_display=
[ "$backend" = x11-backend.so ] && x_display=${DISPLAY:-}
env -u DISPLAY ${x_display:+NUBO_WESTON_X_DISPLAY="$x_display"} NUBO_WESTON_VERSION="$(weston --version 2>/dev/null)" \
    XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
    DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent}" "$@"
