#!/usr/bin/env bash
# Makes the Debian package once more, from the build the package test made
# it in, and compares the two: the same build gives the same bytes, every
# file dated at the release, when the caller sets no SOURCE_DATE_EPOCH.
# Usage: check-reproducible.sh <package build dir> <version> <release date>
set -euo pipefail
build=$1
version=$2
release=$3
fail() { echo "check-reproducible: $*" >&2; exit 1; }
name=nubo_${version}_$(dpkg --print-architecture).deb
first=$build/$name
[ -f "$first" ] || fail "no $first; the package test makes it"

again=$(mktemp -d)
trap 'rm -rf "$again"' EXIT
(cd "$build" && env -u SOURCE_DATE_EPOCH cpack -G DEB -B "$again" >/dev/null)
[ -f "$again/$name" ] || fail "the second cpack made no $name"
dates=$(TZ=UTC0 dpkg-deb -c "$again/$name" | awk '{print $4}' | sort -u)
[ "$dates" = "$release" ] || fail "files in the package are dated $(echo $dates), not $release"
cmp "$first" "$again/$name" || fail "two builds of the package differ"
echo "check-reproducible: two builds of $name are identical: $(sha256sum <"$first" | cut -d' ' -f1)"
