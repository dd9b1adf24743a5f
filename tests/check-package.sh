#!/usr/bin/env bash
# Makes the Debian package as the README tells a packager to, in its own
# build directory, and checks what it holds: the program in /usr/games, the
# desktop entry, AppStream file, icons, manual page, copyright and
# changelog, its section and its dependencies.
# Usage: check-package.sh <source dir> <package build dir> <version> <cmake options>...
set -euo pipefail
source=$1
build=$2
version=$3
shift 3
fail() { echo "check-package: $*" >&2; exit 1; }

# The maintainer's address is the packager's to choose; this one, at a
# domain kept for examples, only lets lintian check everything else.
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_BINDIR=games -DBUILD_TESTING=OFF \
    "-DNUBO_PACKAGE_MAINTAINER=Nubo package check <nubo-check@example.org>" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" >/dev/null
rm -f "$build"/nubo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

deb=$build/nubo_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$build"/*.deb 2>/dev/null)"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = nubo ] || fail "package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version is $(field Version), not $version"
[ "$(field Section)" = games ] || fail "section is $(field Section)"
grep -q 'libqt6widgets6 (>= ' <<<"$(field Depends)" || fail "Depends lacks the Qt libraries: $(field Depends)"
grep -q 'libc6 (>= ' <<<"$(field Depends)" || fail "Depends lacks the C library: $(field Depends)"
# The design's faces and a proportional one for the menus and boxes always;
# the Wayland plugin, which Debian 12's Qt does not bring, where it can be had.
for font in 'fonts-liberation (>= 1:2) | fonts-liberation2' fonts-comic-neue fonts-dejavu-core; do
    grep -qF ", $font," <<<", $(field Depends)," || fail "Depends lacks $font: $(field Depends)"
done
grep -q "\(^\|, \)qt6-wayland\(,\|$\)" <<<"$(field Recommends)" || fail "Recommends lacks qt6-wayland: $(field Recommends)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "no extended description"

# Installed-Size as Debian counts it, from the files alone: each file's size
# in KiB rounded up, 1 for each directory or link; every mode 755 or 644 and
# every archive member 644, whatever the builder's umask and filesystem.
listing=$(dpkg-deb -c "$deb")
counted=$(awk '$1 ~ /^-/ { kib += int(($3 + 1023) / 1024); next } $6 != "./" { kib += 1 } END { print kib }' <<<"$listing")
[ "$(field Installed-Size)" = "$counted" ] || fail "Installed-Size is $(field Installed-Size), the files count $counted"
odd=$(awk '!($1 ~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/)' <<<"$listing")
[ -z "$odd" ] || fail "entries with modes other than 755 and 644: $odd"
odd=$(ar tv "$deb" | grep -v '^rw-r--r-- 0/0 ' || true)
[ -z "$odd" ] || fail "archive members not 644 and root's: $odd"
contents=$(awk '{print $6}' <<<"$listing")
id=io.github.nubo_team.Nubo
for path in usr/games/nubo usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
        usr/share/man/man6/nubo.6.gz usr/share/doc/nubo/copyright usr/share/doc/nubo/changelog.gz \
        usr/share/icons/hicolor/scalable/apps/$id.svg \
        usr/share/icons/hicolor/{16x16,32x32,64x64,128x128,256x256}/apps/$id.png; do
    grep -qx "./$path" <<<"$contents" || fail "the package lacks /$path"
done
outside=$(grep -v '^\./usr/\(games\|share\)\(/\|$\)\|^\./$\|^\./usr/$' <<<"$contents" || true)
[ -z "$outside" ] || fail "the package installs outside /usr/games and /usr/share: $outside"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
! readelf -d "$tree/usr/games/nubo" | grep -E '\((RPATH|RUNPATH)\)' || fail "/usr/games/nubo has a search path of its own"
echo "check-package: $(basename "$deb") holds the game as Debian lays it out"
