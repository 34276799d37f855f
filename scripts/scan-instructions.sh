#!/usr/bin/env bash
# Instructions executed per scan in each fitting, counted by callgrind inside
# the library call (_expLnkQal, host services called from it included), over
# a fixed number of scans that starts with the host's init scans.
#   bash scripts/scan-instructions.sh [build-dir] [scans]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scans=${2:-10000}
bench=$build/bin/plc_bench
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-9s %14s %12s\n' fitting instructions per-scan
for f in $("$bench" --fittings | cut -d' ' -f1); do
  valgrind --tool=callgrind --toggle-collect=_expLnkQal --callgrind-out-file="$out/$f" \
    "$bench" --scans "$scans" --fitting "$f" >/dev/null 2>"$out/$f.log" || { cat "$out/$f.log" >&2; exit 1; }
  ir=$(sed -n 's/^summary: *//p' "$out/$f")
  awk -v f="$f" -v ir="$ir" -v n="$scans" 'BEGIN { printf "%-9s %14d %12.1f\n", f, ir, ir / n }'
done
