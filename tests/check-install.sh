#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the tree: the program,
# the desktop entry and the AppStream file (both validated), the icons.
# Usage: check-install.sh <build dir> <application id>
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "check-install: $*" >&2; exit 1; }
[ -x "$prefix/bin/nubo" ] || fail "no bin/nubo"
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no $desktop"
[ -f "$metainfo" ] || fail "no $metainfo"

desktop-file-validate "$desktop"
appstreamcli validate --no-net --explain "$metainfo"

grep -qx "Icon=$id" "$desktop" || fail "desktop entry's icon is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
grep -q '<release version="1.00"' "$metainfo" || fail "no release 1.00"

for size in 16 32 64 128; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no $icon"
    # The PNG header holds width and height as big-endian words at 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$dims" = "$size $size" ] || fail "$icon is $dims, not $size"
done
echo "check-install: the installed tree is complete and valid"
