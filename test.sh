#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal
# build, then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of every fuzz target.
#   QUORVANE_QUICK=1 ./test.sh   only the normal build and its tests
#   FUZZ_SECONDS=N               seconds for each fuzz target (default 30)
# The tests run with a throwaway PostgreSQL server (tools/pg_test_server.sh),
# so the library's tests run on PostgreSQL as well as SQLite.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
if command -v ccache >/dev/null 2>&1; then export CMAKE_CXX_COMPILER_LAUNCHER=ccache; fi

echo "== Normal build and tests"
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"
tools/pg_test_server.sh ctest --test-dir "$build" --output-on-failure -j"$jobs"

[ "${QUORVANE_QUICK:-0}" = 1 ] && exit 0

echo "== Sanitizer build (ASan, UBSan) and tests"
asan=${SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON >/dev/null
cmake --build "$asan" -j"$jobs"
# Qt and fontconfig keep caches for the life of the process: leaks are not
# what this run looks for.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  tools/pg_test_server.sh ctest --test-dir "$asan" --output-on-failure -j"$jobs"

echo "== Fuzz targets"
if [ -x tools/fuzz.sh ]; then
  tools/fuzz.sh "${FUZZ_SECONDS:-30}"
fi
