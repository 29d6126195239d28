#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)"
if [ -x build-release/src/app/quorvane ]; then
  exec build-release/src/app/quorvane "$@"
fi
exec build-release/src/cli/quorvane-mix --help
