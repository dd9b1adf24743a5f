#!/usr/bin/env bash
# Takes doc/screenshot.png: the window in the middle of a game, with its title bar,
# on a private X server (Xvfb on display :91) under the openbox window
# manager. Needs a build in build/ (./run.sh play or ./run.sh test), and
# xvfb, openbox, xdotool, x11-utils and imagemagick.
# Usage: tools/make-screenshot.sh [output]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-doc/screenshot.png}
display=:91
game=build/qt/nubo
[ -x "$game" ] || { echo "make-screenshot: no $game; build the game first" >&2; exit 1; }

pids=()
# The game first, then openbox, then the X server.
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null || true
        wait "${pids[i]}" 2>/dev/null || true
    done
}
runtime=$(mktemp -d)
trap 'cleanup; rm -rf "$runtime"' EXIT

Xvfb "$display" -screen 0 640x480x24 -noreset -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
# No session bus: the game needs none, and none of the caller's is touched.
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=xcb "$game" &
pids+=($!)
window=$(timeout 10 xdotool search --sync --onlyvisible --class Nubo | head -1)
xdotool windowmove "$window" 40 20
sleep 0.5

# A few moves: RED and GREEN draw lines, RED closes the top left box and
# moves again, and it is GREEN's turn.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.15; }
# Points between two dots, in the window's own coordinates.
click 209 87
click 329 207
click 189 107
click 349 267
click 229 107
click 289 247
click 209 127
click 249 87
sleep 0.5
xdotool mousemove 630 470
sleep 0.3
# Stripped of the time stamps ImageMagick writes, so that an unchanged window
# gives the same file.
import -frame -window "$window" miff:- | convert - -strip "$out"
echo "make-screenshot: wrote $out"
