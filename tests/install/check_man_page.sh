#!/usr/bin/env bash
# The quorvane-mix manual page renders without a single groff warning and
# shows its sections and every subcommand.
set -euo pipefail
page=$1
if ! command -v groff >/dev/null; then
  echo "groff is not installed: skipped"; exit 0
fi
warnings=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warnings:"; echo "$warnings"; exit 1
fi
text=$(LC_ALL=C.UTF-8 groff -k -man -Tutf8 "$page" 2>/dev/null | sed 's/.\x08//g')
status=0
for want in "NAME" "SYNOPSIS" "EXIT STATUS" "concrete mix design" \
            "mass" "volume" "sd" "eval" "design" "--template" "correct" "site" "evaluate" \
            "--sand-moisture" "--sigma0" "--csv" "合格"; do
  if ! grep -qF -- "$want" <<<"$text"; then
    echo "the rendered page lacks: $want"; status=1
  fi
done
if command -v man >/dev/null; then
  MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" >/dev/null 2>&1 || { echo "man -l failed"; status=1; }
fi
exit $status
