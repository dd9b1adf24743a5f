#!/usr/bin/env bash
# Validates the AppStream file. AppStream 1.0 and later warn when there is no
# home page; the project has no public home yet (NUBO_HOMEPAGE_URL is empty),
# so that one warning is let through, and only while the address is unset.
# Usage: check-metainfo.sh <appstreamcli> <metainfo> [<home page address>]
set -uo pipefail
appstreamcli=$1
metainfo=$2
homepage=${3:-}
output=$("$appstreamcli" validate --no-net --explain "$metainfo" 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] && exit 0
faults=$(grep -E '^[EW]: ' <<<"$output" || true)
if [ -z "$homepage" ] && [ -n "$faults" ] && ! grep -qv 'url-homepage-missing' <<<"$faults"; then
    echo "check-metainfo: the only fault is the missing home page, which NUBO_HOMEPAGE_URL adds once there is one"
    exit 0
fi
exit 1
