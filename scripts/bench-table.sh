#!/usr/bin/env bash
# The benchmark's table for docs/performance.md from several runs of
# plc_bench: per benchmark, the median over the runs of each run's median,
# p99 and worst library call (and of the first init scan), with the spread
# of the medians (lowest to highest run); the host calls per timed scan and
# the allocations over all runs.
#   bash scripts/bench-table.sh [build-dir] [runs] [scans per benchmark] [plc_bench flags...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
scans=${3:-20000}
shift $(($# < 3 ? $# : 3))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The steady and the init scans apart: the reader of the comma-separated
# form wants the same counters in every row.
for r in $(seq 1 "$runs"); do
  for kind in scan init_scan; do
    "$build/bin/plc_bench" --bench-scans "$scans" --benchmark_format=csv --benchmark_filter="^$kind/" "$@" \
      >"$out/$kind.$r.csv" 2>"$out/$kind.$r.log" || { cat "$out/$kind.$r.log" >&2; exit 1; }
  done
done
awk -F, -v runs="$runs" '
  function us(ns) { return ns >= 1e6 ? sprintf("%.3g ms", ns / 1e6) : ns >= 1000 ? sprintf("%.3g µs", ns / 1000) : sprintf("%.0f ns", ns) }
  # The median of the n values v[1..n] (sorted in place).
  function median(v, n,   i, j, x) {
    for (i = 2; i <= n; ++i) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; --j) v[j + 1] = v[j]; v[j + 1] = x }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  function column(key, n,   v, k) { for (k = 1; k <= n; ++k) v[k] = val[key, k]; return median(v, n) }
  FNR == 1 { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
  $1 ~ /^"/ {
    name = $1; gsub(/"/, "", name); sub(/\/iterations:.*/, "", name)
    if (!(name in seen)) { seen[name] = 1; order[++names] = name }
    k = ++count[name]
    for (c in col) val[name "|" c, k] = $(col[c])
  }
  END {
    print "| benchmark | median (spread) | p99 | worst | host calls per scan | allocations |"
    print "|---|---|---|---|---|---|"
    for (i = 1; i <= names; ++i) {
      b = order[i]; n = count[b]
      for (k = 1; k <= n; ++k) m[k] = val[b "|median_ns", k]
      lo = hi = m[1]; for (k = 2; k <= n; ++k) { if (m[k] < lo) lo = m[k]; if (m[k] > hi) hi = m[k] }
      calls = val[b "|calls/scan", 1]; most = val[b "|max_calls", 1]; allocs = 0
      for (k = 1; k <= n; ++k) allocs += val[b "|allocs", k]
      shown = sprintf("%.3g", calls); if (most + 0 > calls + 0.5) shown = shown " (up to " most ")"
      worst = us(column(b "|worst_ns", n))
      if (val[b "|first_ns", 1] != "") worst = worst " (first " us(column(b "|first_ns", n)) ")"
      printf "| `%s` | %s (%s to %s) | %s | %s | %s | %d |\n", b, us(column(b "|median_ns", n)), us(lo), us(hi),
             us(column(b "|p99_ns", n)), worst, shown, allocs
    }
  }' $(for r in $(seq 1 "$runs"); do echo "$out/scan.$r.csv"; done) \
      $(for r in $(seq 1 "$runs"); do echo "$out/init_scan.$r.csv"; done)
