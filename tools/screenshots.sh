#!/usr/bin/env bash
# Starts the program on a virtual X display and writes DIR/splash.png (the
# splash window during start-up), DIR/main.png (the main window with one
# document holding a few lines of a report), and the calculator windows as
# they open: hnt.png, Form1.png, StandardDeviation.png, and hnt-result.png
# after the mass-method worked example; Design.png, the design window with a
# worked design, and Design-trial.png, Design-adjustment.png (with
# Design-adjustment-chart.png) and Design-site.png, its later pages with trial
# results and site moisture, and Design-special.png, a pumped C35 P8; StrengthAcceptance.png, the strength acceptance
# window with a batch; Materials.png, Mixes.png and StrengthRecords.png, the
# library's windows over a small sample library. From the command line over a sample library:
# Notice.png, the first page of a mix notice's PDF, and Sheet-acceptance.png,
# an exported acceptance workbook's first page as a spreadsheet program prints
# it (LibreOffice, installed for this picture only, turns it into a page).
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
# The mix notice and the workbook, through quorvane-mix on a library of their own.
"$root/tools/deps.sh" libreoffice-calc-nogui
cmake --build "$build" --target quorvane-mix -j"$(nproc)"
sample="$config/sample"
mkdir -p "$sample"
(
  cd "$sample"
  export QUORVANE_DB="$sample/lab.sqlite" HOME="$sample" XDG_RUNTIME_DIR="$sample"
  q="$build/src/cli/quorvane-mix"
  "$q" design --template |
    sed -e 's/"exposure": null/"exposure": "二a"/' -e 's/"fce": null/"fce": 48.6/' \
        -e '/"fly_ash"/,/}/s/"percent": 0/"percent": 20/' -e '/"slag"/,/}/s/"percent": 0/"percent": 20/' \
        -e 's/"water_reduction": 0/"water_reduction": 25/' -e 's/"dosage": 0/"dosage": 1.8/' >c30.qvmix
  printf '%s' '{"kind": "cement", "name": "普通硅酸盐水泥", "source": "海螺水泥", "lot": "HL-2612-07", "test_date": "2026-12-01",
    "report_no": "SN-2026-311", "properties": {"type": "P·O", "strength_grade": "42.5", "fce": 48.6}}' >cement.json
  "$q" library add cement.json >/dev/null
  "$q" mixes add c30.qvmix --name "C30 泵送 梁板" --special 泵送 --status 已确定 --use cement=1 >/dev/null
  "$q" notice PB-"$(date +%Y)"-001 --sand-moisture 4 --stone-moisture 1.5 --batch 0.5 --bags \
    --project "滨江花园 3# 楼" --part 七层梁板 --pdf notice.pdf >/dev/null
  pdftoppm -png -r 100 -f 1 -l 1 -singlefile notice.pdf "$out/Notice"
  "$q" evaluate --grade C30 --xlsx 验收评定.xlsx 35.2,36.1,34.8 38.0 33.5 36.2,35.9,37.0 34.9 39.1 32.8,33.0,36.4 \
    35.5 37.2 36.8 34.1 >/dev/null
  soffice --headless --convert-to pdf --outdir "$sample" 验收评定.xlsx >/dev/null 2>&1
  pdftoppm -png -r 100 -f 1 -l 1 -singlefile 验收评定.pdf "$out/Sheet-acceptance"
)

ls -l "$out"/{splash,main,hnt,hnt-result,Form1,StandardDeviation,Design,Design-trial,Design-adjustment,Design-adjustment-chart,Design-site,Design-special,StrengthAcceptance,Materials,Mixes,StrengthRecords,Notice,Sheet-acceptance}.png
