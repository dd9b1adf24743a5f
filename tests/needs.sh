#!/bin/sh
# Runs a test's command, or skips the test when a program it needs is
# missing: says which, and exits 77, which CTest reports as skipped.
# Usage: needs.sh [<path> <program> <Debian package>]... -- <command>...
missing=
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    [ -x "$1" ] || missing="$missing $2 (Debian package $3)"
    shift 3
done
shift
if [ -n "$missing" ]; then
    echo "skipped: not installed:$missing"
    exit 77
fi
exec "$@"
