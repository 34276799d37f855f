#!/usr/bin/env bash
# Runs a fuzz target of the readers briefly, on a fresh corpus seeded from
# the example files:
#   fuzz.sh TARGET WORK_FOLDER DICTIONARY SEED_FILE...
# An input that breaks the reader is kept in the work folder (crash-*).
# PLC_FUZZ_RUNS (20000; -1 no end) and PLC_FUZZ_SECONDS (60) bound the run.
set -euo pipefail
target=$1 work=$2 dict=$3
shift 3
mkdir -p "$work"
rm -rf "$work/corpus" "$work"/crash-* "$work"/leak-* "$work"/oom-* "$work"/timeout-*
mkdir "$work/corpus"
cp "$@" "$work/corpus/"
exec "$target" -seed=1 -runs=${PLC_FUZZ_RUNS:-20000} -max_total_time=${PLC_FUZZ_SECONDS:-60} -max_len=4096 -timeout=10 \
  -dict="$dict" -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus"
