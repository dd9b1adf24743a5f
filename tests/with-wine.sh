#!/bin/sh
# Runs a Windows program under Wine, in a Wine prefix and an X server of its
# own, and removes both afterwards.
#   with-wine.sh [--dpi N] [--] PROGRAM.exe [ARGS...]
# It is the Windows build's CMAKE_CROSSCOMPILING_EMULATOR, so CTest calls it
# as `with-wine.sh PROGRAM.exe ARGS...`. An emulator is given no options of
# its own there, so the pixel density may also come from the environment:
#   NUBO_WINE_DPI=N        as --dpi N (the option wins when both are given);
#                          the prefix's HKCU\Control Panel\Desktop LogPixels,
#                          96 in a new prefix
#   NUBO_WINE_DISPLAYS=A-B the X display numbers to try, lowest first
#                          (default 120-129); when all are taken it waits for
#                          one to come free
# Every run boots a new prefix (WINEDEBUG=-all) in a temporary directory, with
# an Xvfb of its own; wineserver -k ends whatever the program left running,
# and a process of the run still there after that is ended and fails the run.
# The program's standard input is /dev/null.
# Exit status: the program's, or 1 when a process of the run was left; 77,
# after "SKIP: <reason>", when wine, wine64 or Xvfb is missing or Wine does
# not start; 99 when Xvfb does not come up.
dpi=${NUBO_WINE_DPI:-}
while [ $# -gt 0 ]; do
    case $1 in
    --dpi) dpi=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--dpi N] [--] PROGRAM.exe [ARGS...]" >&2; exit 2; }
case $1 in
*/*) [ -f "$1" ] || { echo "ERROR: no program $1" >&2; exit 2; } ;;
esac
case $dpi in
'') ;;
*[!0-9]* | 0*) echo "ERROR: --dpi takes a whole number of dots per inch, not '$dpi'" >&2; exit 2 ;;
esac

skip() { echo "SKIP: $*"; exit 77; }
for tool in wine wineboot wineserver Xvfb; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool not installed"
done
# The loader of 64-bit programs: wine hands them to it.
command -v wine64 >/dev/null 2>&1 || [ -x /usr/lib/wine/wine64 ] || skip "wine64 not installed"

displays=${NUBO_WINE_DISPLAYS:-120-129}
first=${displays%-*} last=${displays#*-}
case $first$last in
'' | *[!0-9]*) echo "ERROR: NUBO_WINE_DISPLAYS must read FIRST-LAST, not '$displays'" >&2; exit 2 ;;
esac

. "$(dirname "$0")/leftovers.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/nubo-wine.XXXXXX") || exit 99
xpid= program=
export WINEPREFIX="$work/prefix" WINEDEBUG=-all NUBO_WINE_RUN="$work"
# until <seconds> <command>...: polls, ten times a second, for a state the
# command tests; fails once the limit has passed.
until_() {
    limit=$(($1 * 10)); shift
    i=0
    until "$@"; do
        [ $i -ge $limit ] && return 1
        sleep 0.1; i=$((i + 1))
    done
}
gone() { ! kill -0 "$1" 2>/dev/null; }
stop() {
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null
    until_ 5 gone "$1" || kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}
# end_prefix: ends every process of this prefix, and then its wineserver.
# First as Wine ends them itself once no program of the prefix runs (the
# server tells its own services and drivers to go, and waits for them): a
# process killed while it was starting another (services.exe starting
# winedevice.exe) leaves that one to start a server of its own. Then, for
# whatever is still there, by force, again until none of the prefix is left
# (the rounds are few). One empty search is not enough: a process in the
# middle of starting a program shows no environment for that instant, so the
# prefix counts as ended after a second of empty searches.
end_prefix() {
    timeout 15 wineserver -w 2>/dev/null
    i=0 quiet=0
    while [ $i -lt 30 ] && [ $quiet -lt 5 ]; do
        if [ -n "$(marked "WINEPREFIX=$WINEPREFIX")" ]; then
            quiet=0
            wineserver -k 2>/dev/null
            timeout 60 wineserver -w 2>/dev/null
        else
            quiet=$((quiet + 1))
            sleep 0.2
        fi
        i=$((i + 1))
    done
}
# Whatever is still there after that goes too, and fails the run.
cleanup() {
    status=$?
    stop "$program"
    end_prefix
    stop "$xpid"
    end_leftovers "NUBO_WINE_RUN=$work" || status=1
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The X server, on the first free display of the range. Xvfb takes a display
# by creating its lock file, so two runs never share one; a taken display
# makes Xvfb exit at once, and the next is tried. -displayfd: Xvfb writes the
# number once it accepts connections. -noreset: no reset when a client leaves.
ready() { [ -s "$work/ready" ]; }
started=false
deadline=$(($(date +%s) + 300))
while ! $started; do
    n=$first
    while [ "$n" -le "$last" ]; do
        : >"$work/ready"
        Xvfb ":$n" -noreset -nolisten tcp -screen 0 1280x1024x24 -displayfd 3 3>"$work/ready" \
            >"$work/xvfb.log" 2>&1 &
        xpid=$!
        if until_ 30 eval 'ready || gone $xpid' && ready; then
            started=true
            break
        fi
        gone "$xpid" || { stop "$xpid"; echo "ERROR: Xvfb :$n did not come up in 30 s" >&2; exit 99; }
        wait "$xpid" 2>/dev/null
        xpid=
        grep -q 'already active\|server already running' "$work/xvfb.log" || {
            echo "ERROR: Xvfb :$n did not come up:" >&2; cat "$work/xvfb.log" >&2; exit 99
        }
        n=$((n + 1))
    done
    if ! $started; then
        [ "$(date +%s)" -lt "$deadline" ] || {
            echo "ERROR: every display in $displays stayed taken for 300 s" >&2; exit 99
        }
        sleep 0.5
    fi
done
export DISPLAY=":$(cat "$work/ready")"

# The prefix. wine-mono, wine-gecko and desktop menu entries are left out:
# no test needs them, and the menu entries would go into the user's home.
# Booting without the display is faster (about 7 s against 10 s here). The
# limit leaves CTest's own (300 s) to the program.
env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" timeout 200 wineboot -i \
    >"$work/wineboot.log" 2>&1 ||
    skip "Wine does not start: wineboot -i failed ($(tail -n 3 "$work/wineboot.log" | tr '\n' ' '))"
if [ -n "$dpi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >"$work/reg.log" 2>&1 || {
        echo "ERROR: could not set LogPixels to $dpi:" >&2; cat "$work/reg.log" >&2; exit 99
    }
fi
# The set-up's processes end and the wineserver writes the registry out as it
# exits, so the program starts a session of its own that reads the density
# set above.
end_prefix
[ -f "$WINEPREFIX/system.reg" ] || skip "Wine does not start: wineboot -i made no prefix"

# In the background, so that a signal to this script ends the run at once.
WINEDLLOVERRIDES="winemenubuilder.exe=d" wine "$@" &
program=$!
wait "$program"
status=$?
program=
exit "$status"
