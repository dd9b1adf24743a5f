# Sourced by the with-*.sh wrappers. Every process a run starts inherits a
# variable that names the run (its own folder): by it, in /proc/PID/environ,
# the run finds what it left running and ends it, and no other run's process
# is touched. The search runs without those variables, so that it never
# finds itself.
nubo_markers="-u NUBO_XVFB_RUN -u NUBO_WESTON_RUN -u NUBO_WINE_RUN -u WINEPREFIX"

# marked NAME=VALUE: the PIDs of the live processes whose environment holds
# that variable, this script's own aside. Each is looked at twice, the
# second time once the first search has ended: a helper of that search may
# still carry the variable for the instant before it runs its program.
marked() {
    # shellcheck disable=SC2086
    for file in $(env $nubo_markers grep -lsxzF -e "$1" /proc/[0-9]*/environ 2>/dev/null); do
        pid=${file#/proc/}
        pid=${pid%/environ}
        [ "$pid" != $$ ] && env $nubo_markers grep -qsxzF -e "$1" "$file" 2>/dev/null && echo "$pid"
    done
}

# end_leftovers NAME=VALUE: ends, by PID, the run's processes that are still
# there once it has stopped what it started, and says which they were;
# fails if there were any. A compositor's own clients, which end as they
# see it go, get three seconds to do so.
end_leftovers() {
    i=0
    while [ -n "$(marked "$1")" ] && [ $i -lt 30 ]; do sleep 0.1; i=$((i + 1)); done
    left=$(marked "$1")
    [ -z "$left" ] && return 0
    for pid in $left; do
        echo "ERROR: left running after the run: $pid $(cat "/proc/$pid/cmdline" 2>/dev/null | tr '\0' ' ')" >&2
    done
    # shellcheck disable=SC2086
    kill $left 2>/dev/null
    i=0
    while [ -n "$(marked "$1")" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    left=$(marked "$1")
    # shellcheck disable=SC2086
    [ -z "$left" ] || kill -9 $left 2>/dev/null
    return 1
}
