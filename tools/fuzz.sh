#!/usr/bin/env bash
# Runs every libFuzzer target in fuzz/ for SECONDS each (default 30) on a copy
# of its seed corpus, after configuring and building them with clang in
# build-fuzz (QUORVANE_FUZZ_BUILD overrides the folder). Prints one line per
# target and exits non-zero when any target fails; the input that made it
# fail is kept in <build>/fuzz-findings/<target>/ and its output in
# <build>/fuzz-logs/<target>.log. Reproduce with
#   <build>/fuzz/<target>_fuzz <build>/fuzz-findings/<target>/crash-...
set -uo pipefail

seconds=${1:-30}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: tools/fuzz.sh [SECONDS]" >&2
  exit 2
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${QUORVANE_FUZZ_BUILD:-$root/build-fuzz}")

# name, longest input, dictionary, seconds one input may take
targets=(
  "formula 256 formula.dict 30"
  "number_text 64 - 30"
  "text_codec 2048 - 30"
  "mix_form 512 - 30"
  "cli 512 cli.dict 30"
  "html_document 8192 html.dict 5"
  "design_file 4096 design_file.dict 30"
  "record_rows 2048 record_rows.dict 30"
)

if ! grep -qs '^QUORVANE_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DQUORVANE_FUZZ=ON -DQUORVANE_GUI=OFF \
    "${launcher[@]}" >"$build.configure.log" 2>&1 || {
    cat "$build.configure.log" >&2
    echo "fuzz: configuring $build failed" >&2
    exit 1
  }
  mv "$build.configure.log" "$build/configure.log"
fi
if ! cmake --build "$build" --target quorvane_fuzz_targets -j"$(nproc)" >"$build/fuzz-build.log" 2>&1; then
  tail -n 40 "$build/fuzz-build.log" >&2
  echo "fuzz: building the fuzz targets failed (log: $build/fuzz-build.log)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/fuzz-logs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=10}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

failed=0
for entry in "${targets[@]}"; do
  read -r name max_len dict timeout <<<"$entry"
  corpus="$root/fuzz/corpus/$name"
  findings="$build/fuzz-findings/$name"
  log="$build/fuzz-logs/$name.log"
  rm -rf "$findings"
  mkdir -p "$findings" "$work/$name"
  cp "$corpus"/* "$work/$name/"
  args=(-max_total_time="$seconds" -max_len="$max_len" -timeout="$timeout" -rss_limit_mb=2048
        -print_final_stats=1 -artifact_prefix="$findings/")
  [ "$dict" != - ] && args+=(-dict="$root/fuzz/$dict")
  "$build/fuzz/${name}_fuzz" "${args[@]}" "$work/$name" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  units=$(ls "$work/$name" | wc -l)
  if [ "$status" -eq 0 ]; then
    printf '%-12s ok      %9s runs in %s s, corpus %s inputs\n' "$name" "${runs:-?}" "$seconds" "$units"
  else
    failed=1
    found=$(ls "$findings" 2>/dev/null | head -n 1)
    printf '%-12s FAILED  exit %s, input %s (log: %s)\n' "$name" "$status" \
      "${found:+$findings/$found}" "$log"
    grep -m 3 -E '^\*\*\* property failed|^SUMMARY|ERROR: ' "$log" | sed 's/^/             /' | cut -c1-300
  fi
done
exit $failed
