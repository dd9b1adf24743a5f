#!/usr/bin/env bash
# Renders the manual page with every warning of man and groff turned on (it
# must print none) and checks that its NAME line parses for whatis and apropos.
# It is dated at the release.
# Usage: check-manpage.sh <man> <lexgrog> <page> <release date>
set -euo pipefail
man=$1
lexgrog=$2
page=$3
release=$4
grep -q "^\.TH NUBO 6 $release " "$page" || { echo "check-manpage: not dated $release: $(grep '^\.TH' "$page")" >&2; exit 1; }
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 "$man" --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    echo "check-manpage: man --warnings says:" >&2
    echo "$warnings" >&2
    exit 1
fi
"$lexgrog" "$page" | grep -q '"nubo - ' || { echo "check-manpage: no NAME line for whatis" >&2; exit 1; }
echo "check-manpage: $(basename "$page") renders without warnings"
