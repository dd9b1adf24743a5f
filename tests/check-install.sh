#!/usr/bin/env bash
# Installs the build with DESTDIR into a fresh directory and checks the tree
# where the build's install directories put it: the program, the desktop
# entry, the AppStream file, the icons and the manual page.
# Usage: check-install.sh <build dir> <application id> <version> <bindir> <datadir> <mandir>
# (the install directories as absolute paths, CMAKE_INSTALL_FULL_*)
set -euo pipefail
build=$1
id=$2
version=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
bindir=$root$4
datadir=$root$5
mandir=$root$6

fail() { echo "check-install: $*" >&2; exit 1; }
# The build is the developer's: its install_manifest.txt lists what they
# installed from it, and is what they uninstall by. An install of the one
# component every file belongs to writes install_manifest_Unspecified.txt
# instead; the Debian files' component is installed only into the package.
manifest=$build/install_manifest.txt
before=$(cksum "$manifest" 2>/dev/null || echo none)
DESTDIR=$root cmake --install "$build" --component Unspecified >/dev/null
[ "$(cksum "$manifest" 2>/dev/null || echo none)" = "$before" ] || fail "the install wrote $manifest"
[ -x "$bindir/nubo" ] || fail "no $4/nubo"
# The build's own search path goes with the install: an installed program
# finds its libraries where the system keeps them.
! readelf -d "$bindir/nubo" | grep -E '\((RPATH|RUNPATH)\)' || fail "the installed $4/nubo has a search path of its own"
desktop=$datadir/applications/$id.desktop
metainfo=$datadir/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no $desktop"
[ -f "$metainfo" ] || fail "no $metainfo"
[ -f "$mandir/man6/nubo.6.gz" ] || [ -f "$mandir/man6/nubo.6" ] || fail "no manual page in $6/man6"

grep -qx "Icon=$id" "$desktop" || fail "desktop entry's icon is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
grep -q "<release version=\"$version\"" "$metainfo" || fail "no release $version, the project's version"

for size in 16 32 64 128 256; do
    icon=$datadir/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no $icon"
    # The PNG header holds width and height as big-endian words at 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$dims" = "$size $size" ] || fail "$icon is $dims, not $size"
done
[ -f "$datadir/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
echo "check-install: the installed tree is complete"
