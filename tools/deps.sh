#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# asking apt only for those that are missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libuchardet-dev
  qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
  libqt6sql6-sqlite libqt6sql6-psql postgresql python3
  libxlsxwriter-dev python3-openpyxl
  clang libclang-rt-14-dev
  fonts-arphic-uming
  qt6-translations-l10n
  poppler-utils desktop-file-utils appstream
  dpkg-dev groff-base
)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
    echo "Missing packages (${missing[*]}) and no sudo to install them." >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
