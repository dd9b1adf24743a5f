#!/usr/bin/env bash
# Makes a package twice, from two copies of the source in folders of other
# names, with other file times, at other times, and compares the two: the
# same source must give the same bytes. The first build is <first build>
# (configured here if it is not yet); its package, with SHA256SUMS beside it,
# goes to its folder packages/ and stays there for the tests that read it.
# Every file in a Debian package is dated at the release.
# Usage: check-reproducible.sh <source dir> <first build> <generator> <package file name> <release date>
#            -- <cmake options>...
set -euo pipefail
source=$1
first=$2
generator=$3
name=$4
release=$5
shift 5
[ "${1:-}" = -- ] && shift
fail() { echo "check-reproducible: $*" >&2; exit 1; }
jobs=$(($(nproc 2>/dev/null || echo 2) > 2 ? 2 : 1))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# package <source> <build dir> <package dir> <cmake options>...: configures
# (once), builds and packages, with no SOURCE_DATE_EPOCH from the caller.
package() {
    local from=$1 build=$2 packages=$3
    shift 3
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$from" -B "$build" "$@" >"$work/configure.log" 2>&1 ||
            fail "the build in $build did not configure: $(cat "$work/configure.log")"
    fi
    cmake --build "$build" --parallel "$jobs" >/dev/null
    rm -rf "$packages"
    (cd "$build" && env -u SOURCE_DATE_EPOCH cpack -G "$generator" -B "$packages" >/dev/null)
    [ -f "$packages/$name" ] || fail "cpack made no $name in $packages"
}
one=$first/packages
package "$source" "$first" "$one" "$@"
(cd "$one" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS beside $name does not match it"
case $name in
*.deb)
    dates=$(TZ=UTC0 dpkg-deb -c "$one/$name" | awk '{print $4}' | sort -u)
    [ "$dates" = "$release" ] || fail "files in the package are dated $(echo $dates), not $release"
    ;;
esac

# The second copy: the files the source's git knows (or, outside a git
# checkout, every file but the build folders), all dated years back, built
# in a time zone twelve and a half hours east. (The umask stays: CPack gives
# the Debian package's members the modes it leaves.)
second="$work/elsewhere/nubo source copy"
mkdir -p "$second"
if git -C "$source" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard | tar -c --null --no-recursion -T - -f -) |
        tar -x -C "$second"
else
    tar -c -C "$source" --exclude='./build*' --exclude=./.git -f - . | tar -x -C "$second"
fi
find "$second" -exec touch -h -d '2011-02-03 04:05:06' {} +
two=$work/other-packages
(export TZ=XST-12:30 && package "$second" "$work/other build" "$two" "$@")

if ! cmp -s "$one/$name" "$two/$name"; then
    # Say which files differ.
    mkdir "$work/a" "$work/b"
    case $name in
    *.deb) dpkg-deb -R "$one/$name" "$work/a"; dpkg-deb -R "$two/$name" "$work/b" ;;
    *.zip) (cd "$work/a" && cmake -E tar xf "$one/$name"); (cd "$work/b" && cmake -E tar xf "$two/$name") ;;
    esac
    fail "two builds of $name differ:
$(diff -r "$work/a" "$work/b" 2>&1 | head -20)
$(cmp "$one/$name" "$two/$name")"
fi
echo "check-reproducible: two builds of $name from two copies are identical: $(cat "$one/SHA256SUMS")"
