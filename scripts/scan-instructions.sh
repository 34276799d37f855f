#!/usr/bin/env bash
# Instructions executed per scan in each fitting, counted by callgrind inside
# the library call (_expLnkQal) over the timed scans of the benchmark's fixed
# mode alone: the fitting's own scans and the host's init scans before them
# are not counted. Two figures per scan: everything inside the call (the
# library and the host services it calls, the substitute host's recording
# of each call among them), and the library's own code alone.
#   bash scripts/scan-instructions.sh [build-dir] [scans] [fitting...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scans=${2:-10000}
shift $(($# < 2 ? $# : 2))
bench=$build/bin/plc_bench
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fittings=("$@")
[ ${#fittings[@]} -gt 0 ] || mapfile -t fittings < <("$bench" --fittings | cut -d' ' -f1)
printf '%-18s %7s %15s %10s %10s %7s\n' fitting scans instructions per-scan library library%
for f in "${fittings[@]}"; do
  valgrind --tool=callgrind --toggle-collect=_expLnkQal --zero-before=plc_bench_timed_scans \
    --callgrind-out-file="$out/$f" "$bench" --scans "$scans" --fitting "$f" >"$out/$f.txt" 2>"$out/$f.log" ||
    { cat "$out/$f.log" >&2; exit 1; }
  # The timed scans, as the fixed mode reports them.
  timed=$(sed -n 's/.* scans ([0-9]* init scans, \([0-9]*\) timed).*/\1/p' "$out/$f.txt")
  [ -n "$timed" ] && [ "$timed" -gt 0 ] || { echo "$f: no timed scans (give more than the init scans)" >&2; exit 1; }
  read -r total own < <(awk -f scripts/callgrind-own.awk "$out/$f")
  awk -v f="$f" -v t="$total" -v o="$own" -v n="$timed" \
    'BEGIN { printf "%-18s %7d %15.0f %10.0f %10.0f %6.1f%%\n", f, n, t, t / n, o / n, (t > 0 ? 100 * o / t : 0) }'
done
