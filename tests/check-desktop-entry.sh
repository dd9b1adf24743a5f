#!/usr/bin/env bash
# Validates the desktop entry. SingleMainWindow came with version 1.5 of the
# desktop entry format; desktop-file-validate before 0.27 calls it an
# unknown key, which is no fault of the entry.
# Usage: check-desktop-entry.sh <desktop-file-validate> <desktop entry>
set -uo pipefail
validate=$1
entry=$2
output=$("$validate" "$entry" 2>&1)
status=$?
[ -n "$output" ] && echo "$output"
[ $status -eq 0 ] && exit 0
version=$(dpkg-query -W -f='${Version}' desktop-file-utils 2>/dev/null || true)
others=$(grep -v 'key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"' <<<"$output")
if [ -n "$version" ] && dpkg --compare-versions "$version" lt 0.27 && [ -z "$others" ]; then
    echo "check-desktop-entry: desktop-file-utils $version predates SingleMainWindow; the entry is otherwise valid"
    exit 0
fi
exit 1
