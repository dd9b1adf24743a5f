#!/usr/bin/env bash
# Makes a package twice, from two copies of the source, and compares the
# two: the same source must give the same bytes. The second copy differs in
# everything a builder may: its folders' names and depth, its files' times,
# the umask, the filesystem it is built on (a tmpfs where the first build is
# on disk, or the other way round), the time zone, the locale, the time of
# day. The first build is <first build> (configured here if it is not yet);
# its package, with SHA256SUMS beside it, stays there for the tests that
# read it. Every file in a Debian package is dated at the release.
# <generator> is CPack's (DEB, ZIP), or "page" for the page's ZIP, which the
# build's target page makes in the build folder itself.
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
# The second build goes on the other kind of filesystem: a tmpfs reports
# directories' sizes and orders their entries unlike a disk does.
filesystem() { stat -f -c %T "$1" 2>/dev/null || echo unknown; }
mkdir -p "$first"
if [ "$(filesystem "$first")" != tmpfs ] && [ -w /dev/shm ] && [ "$(filesystem /dev/shm)" = tmpfs ]; then
    base=/dev/shm
elif [ "$(filesystem "$first")" = tmpfs ] && [ -w /var/tmp ] && [ "$(filesystem /var/tmp)" != tmpfs ]; then
    base=/var/tmp
else
    base=${TMPDIR:-/tmp}
fi
work=$(mktemp -d "$base/nubo-reproducible.XXXXXX")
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
    if [ "$generator" = page ]; then
        env -u SOURCE_DATE_EPOCH cmake --build "$build" --parallel "$jobs" --target page >/dev/null
        [ -f "$build/$name" ] || fail "the build made no $name in $build"
        rm -rf "$packages"
        mkdir -p "$packages"
        cp "$build/$name" "$build/SHA256SUMS" "$packages/"
        return
    fi
    cmake --build "$build" --parallel "$jobs" >/dev/null
    rm -rf "$packages"
    (cd "$build" && env -u SOURCE_DATE_EPOCH cpack -G "$generator" -B "$packages" >/dev/null)
    [ -f "$packages/$name" ] || fail "cpack made no $name in $packages"
}
one=$first/packages
[ "$generator" = page ] && one=$work/first-packages
package "$source" "$first" "$one" "$@"
(cd "$one" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS beside $name does not match it"
case $name in
*.deb)
    dates=$(TZ=UTC0 dpkg-deb -c "$one/$name" | awk '{print $4}' | sort -u)
    [ "$dates" = "$release" ] || fail "files in the package are dated $(echo $dates), not $release"
    ;;
esac

# The second copy: the files the source's git knows (or, outside a git
# checkout, every file but the build folders), all dated years back, made
# and built under the other common umask, in a time zone twelve and a half
# hours east and another locale, in folders with spaces, one level deeper.
first_umask=$(umask)
if [ "$first_umask" = 0022 ]; then other_umask=0002; else other_umask=0022; fi
if [ "${LC_ALL:-${LANG:-}}" = C.UTF-8 ]; then other_locale=C; else other_locale=C.UTF-8; fi
umask "$other_umask"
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
(export TZ=XST-12:30 LC_ALL=$other_locale && package "$second" "$work/other build" "$two" "$@")

if ! cmp -s "$one/$name" "$two/$name"; then
    # Say which files differ.
    mkdir "$work/a" "$work/b"
    case $name in
    *.deb) dpkg-deb -R "$one/$name" "$work/a"; dpkg-deb -R "$two/$name" "$work/b" ;;
    *.zip) (cd "$work/a" && cmake -E tar xf "$one/$name"); (cd "$work/b" && cmake -E tar xf "$two/$name") ;;
    esac
    listing() { case $name in *.deb) ar tv "$1"; dpkg-deb -c "$1" ;; *.zip) unzip -Zl "$1" 2>/dev/null || true ;; esac; }
    fail "two builds of $name differ:
$(diff -r "$work/a" "$work/b" 2>&1 | head -20)
$(diff <(listing "$one/$name") <(listing "$two/$name") | head -20)
$(cmp "$one/$name" "$two/$name")"
fi
echo "check-reproducible: the second build was under umask $other_umask (the first's $first_umask), on $(filesystem "$work") (the first's on $(filesystem "$first")), in TZ=XST-12:30 and LC_ALL=$other_locale, from \"$second\""
echo "check-reproducible: two builds of $name from two copies are identical: $(cat "$one/SHA256SUMS")"
