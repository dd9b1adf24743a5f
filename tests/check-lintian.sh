#!/usr/bin/env bash
# Runs lintian on the package the package test made: any error or warning
# fails; information and pedantic tags are shown, not counted.
# Usage: check-lintian.sh <lintian> <package build dir> <version> [<home page address>]
set -euo pipefail
lintian=$1
deb=$2/nubo_${3}_$(dpkg --print-architecture).deb
homepage=${4:-}
[ -f "$deb" ] || { echo "check-lintian: no $deb; the package test makes it" >&2; exit 1; }
# Tags are judged below; any other failure of lintian fails the test.
output=$("$lintian" --fail-on none --info --display-info --pedantic "$deb" 2>&1) ||
    { echo "$output"; echo "check-lintian: lintian did not run to the end" >&2; exit 1; }
echo "$output"
faults=$(grep -E '^[EW]: ' <<<"$output" || true)
if [ -z "$homepage" ] && grep -q ' appstream-metadata-validation-failed ' <<<"$faults"; then
    # lintian of Debian 13 runs AppStream 1.0's validator, which warns of the
    # missing home page; the AppStream test checks the file, allowing only that.
    echo "check-lintian: no home page set; appstream-metadata-validation-failed is left to the AppStream test"
    faults=$(grep -v ' appstream-metadata-validation-failed ' <<<"$faults" || true)
fi
if [ -n "$faults" ]; then
    echo "check-lintian: lintian reports errors or warnings on $(basename "$deb")" >&2
    exit 1
fi
echo "check-lintian: lintian reports no error and no warning on $(basename "$deb")"
