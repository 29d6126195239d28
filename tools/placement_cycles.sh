#!/usr/bin/env bash
# Five start/exit cycles of the main window under Xvfb with the openbox window
# manager; fails when the stored placement changes from one run to the next.
#   tools/placement_cycles.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh" xvfb xauth openbox libxcb-cursor0 libxkbcommon-x11-0
build=${1:-${BUILD_DIR:-$root/build}}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" --target placement_cycles -j"$(nproc)" >/dev/null

n=120
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
settings=$(mktemp -d)
trap 'kill "$wm" "$xvfb" 2>/dev/null || true; rm -rf "$settings"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
DISPLAY=":$n" openbox >/dev/null 2>&1 &
wm=$!
sleep 1
DISPLAY=":$n" QT_QPA_PLATFORM=xcb "$build/src/app/placement_cycles" "$settings"
