#!/usr/bin/env bash
# Builds the game alone, as ./run.sh play does, installs it for one user as
# the README says, and uninstalls it by the install's manifest: every file
# the install wrote is listed there, and none is left after.
# Usage: check-play-install.sh <source dir> <build dir> <cmake options>...
set -euo pipefail
source=$1
build=$2
shift 2
fail() { echo "check-play-install: $*" >&2; exit 1; }

# Afresh: what a first ./run.sh play leaves is what must install.
rm -rf "$build"
cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" --target nubo >/dev/null

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
prefix=$home/.local
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "the install stopped"
[ -x "$prefix/bin/nubo" ] || fail "no bin/nubo"
[ -f "$prefix/share/man/man6/nubo.6.gz" ] || fail "no share/man/man6/nubo.6.gz"
# Debian's own files go into the package only.
[ ! -e "$prefix/share/doc/nubo/changelog.gz" ] || fail "a plain install holds the Debian changelog"

manifest=$build/install_manifest.txt
[ -s "$manifest" ] || fail "no install_manifest.txt for the uninstall"
installed=$(find "$prefix" ! -type d | sort)
listed=$(sort "$manifest")
[ "$installed" = "$listed" ] || fail "the manifest does not list what was installed:
$(diff <(echo "$listed") <(echo "$installed") || true)"

xargs -d '\n' rm -f <"$manifest"
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "the uninstall left $left"
echo "check-play-install: $(wc -l <"$manifest") files installed and uninstalled"
