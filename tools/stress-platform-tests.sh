#!/usr/bin/env bash
# Runs the platform tests again and again (on Wayland, on X11, with
# weston's own key bindings where xdotool is there, and New Game 1,000 times
# on Wayland) while busy loops hold most of the processors this script may
# use, where timing faults show; prints how many runs passed and failed. It
# is no test of the suite: it takes minutes.
#
#   tools/stress-platform-tests.sh [-n RUNS] [-l LOOPS] [-d :N] [-s SOCKET] [-k DIR] [-x] [BUILD]
#
# -n RUNS   how many runs of each platform test (default 30)
# -l LOOPS  how many busy loops (default: all but an eighth of the
#           processors, at least one; run under `taskset -c 0,1` for two)
# -d :N     the X display for Xvfb (default: the first free one)
# -s NAME   the weston socket name (default: nubo-stress-PID)
# -k DIR    where the output of every failed run is kept (default: a
#           temporary directory, named at the end)
# -x        leave out the run with weston's own key bindings
# BUILD     the build directory (default: build)
set -uo pipefail
cd "$(dirname "$0")/.."

runs=30 loops= display= socket=nubo-stress-$$ keep= with_keys=true
while getopts n:l:d:s:k:x option; do
    case $option in
    n) runs=$OPTARG ;;
    l) loops=$OPTARG ;;
    d) display=$OPTARG ;;
    s) socket=$OPTARG ;;
    k) keep=$OPTARG ;;
    x) with_keys=false ;;
    *) sed -n '8,18p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
build=${1:-build}
test=$build/tests/qt/tst_platform
[ -x "$test" ] || { echo "stress: no $test; build with tests first" >&2; exit 2; }
cpus=$(nproc)
[ -n "$loops" ] || loops=$((cpus - cpus / 8))
[ "$loops" -ge 1 ] || loops=1
[ -n "$keep" ] || keep=$(mktemp -d "${TMPDIR:-/tmp}/nubo-stress.XXXXXX")
mkdir -p "$keep"

busy=()
stop_loops() {
    local pid
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null; done
    busy=()
}
trap stop_loops EXIT
trap 'exit 130' INT TERM HUP
for ((j = 0; j < loops; j++)); do
    sh -c 'while :; do :; done' &
    busy+=($!)
done
echo "stress: $runs runs of each platform test, $loops busy loops on $cpus processors"

wayland=(tests/with-weston.sh -s "$socket" -- "$test")
x11=(tests/with-xvfb.sh ${display:+-d "$display"} -- env NUBO_WINDOW_MANAGER=openbox "$test")
# weston's own key bindings, where its X11 backend and xdotool are there.
keys=(tests/with-xvfb.sh ${display:+-d "$display"} -n -- tests/with-weston.sh -s "$socket" -b x11-backend.so --
    "$test" onWaylandQuickStateChangesFromTheCompositorKeepEveryWindow)
# New Game far more often than the suite's run does.
newgame=(env NUBO_NEW_GAME_ROUNDS=1000 tests/with-weston.sh -s "$socket" --
    "$test" onWaylandNewGameAgainAndAgainKeepsTheProgram)
platforms=(wayland x11 newgame)
$with_keys && command -v xdotool >/dev/null && platforms+=(keys)
passed=0 failed=0
declare -A failures=([wayland]=0 [x11]=0 [keys]=0 [newgame]=0)
for ((i = 1; i <= runs; i++)); do
    for platform in "${platforms[@]}"; do
        declare -n command=$platform
        log=$keep/$platform-$i.log
        # A run that hangs fails too: timeout stops it and what it started.
        if timeout -k 10 600 "${command[@]}" >"$log" 2>&1; then
            passed=$((passed + 1))
            rm -f "$log"
        else
            failed=$((failed + 1))
            failures[$platform]=$((failures[$platform] + 1))
            echo "run $i on $platform failed: $(grep -m1 -E '^FAIL!|error|Protocol|Aborted' "$log")" >&2
        fi
        unset -n command
    done
done
stop_loops
for platform in "${platforms[@]}"; do
    echo "$platform: $((runs - failures[$platform])) passed, ${failures[$platform]} failed"
done
[ "$failed" -eq 0 ] || echo "the output of each failed run is in $keep"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
