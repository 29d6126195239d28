#!/usr/bin/env bash
# Starts the program on a virtual X display and writes DIR/splash.png (the
# splash window during start-up), DIR/main.png (the main window with one
# document holding a few lines of a report), and the calculator windows as
# they open: hnt.png, Form1.png, StandardDeviation.png, and hnt-result.png
# after the mass-method worked example; Design.png, the design window with a
# worked design, and Design-trial.png, Design-adjustment.png (with
# Design-adjustment-chart.png) and Design-site.png, its later pages with trial
# results and site moisture, and Design-special.png, a pumped C35 P8; StrengthAcceptance.png, the strength acceptance
# window with a batch; Materials.png and Mixes.png, the library's windows
# over a small sample library.
#   tools/screenshots.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
out=$(cd "$1" && pwd)

# Xvfb and the X libraries Qt's xcb platform needs, besides the usual set.
"$root/tools/deps.sh" xvfb xauth libxcb-cursor0 libxkbcommon-x11-0

build=${BUILD_DIR:-$root/build-screenshots}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quorvane quorvane_screenshots calculator_screenshots -j"$(nproc)"

# A free display number.
n=99
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
config=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$config"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done

# A roomy remembered placement (twips) so that the picture is readable.
mkdir -p "$config/Quorvane"
cat >"$config/Quorvane/Quorvane.ini" <<'INI'
[Settings]
MainLeft=1500
MainTop=1200
MainWidth=13500
MainHeight=9750
INI

DISPLAY=":$n" QT_QPA_PLATFORM=xcb LANG=zh_CN.UTF-8 XDG_CONFIG_HOME="$config" \
  "$build/src/app/quorvane_screenshots" "$out"
DISPLAY=":$n" QT_QPA_PLATFORM=xcb LANG=zh_CN.UTF-8 XDG_CONFIG_HOME="$config" \
  "$build/src/app/calculator_screenshots" "$out"
ls -l "$out"/{splash,main,hnt,hnt-result,Form1,StandardDeviation,Design,Design-trial,Design-adjustment,Design-adjustment-chart,Design-site,Design-special,StrengthAcceptance,Materials,Mixes}.png
