#!/usr/bin/env bash
# Runs lintian on the package the package test made: any error or warning
# fails; information and pedantic tags are shown, not counted.
# Usage: check-lintian.sh <lintian> <package build dir> <version>
set -euo pipefail
lintian=$1
deb=$2/nubo_${3}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "check-lintian: no $deb; the package test makes it" >&2; exit 1; }
"$lintian" --fail-on error,warning --info --display-info --pedantic "$deb"
echo "check-lintian: lintian reports no error and no warning on $(basename "$deb")"
