#!/usr/bin/env bash
# The form of the sanitized library: it exports exactly the two entry points,
# it is instrumented by both sanitizers, and every undefined-behaviour check
# is one that ends the program.
#   check_library.sh LIBRARY
set -euo pipefail
lib=$1
exports=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVWi]$/ {print $3}' | sort | tr '\n' ' ')
[ "$exports" = "_expInitRef _expLnkQal " ] || { echo "$lib exports: $exports"; exit 1; }
imports=$(nm -D --undefined-only "$lib" | awk '{print $2}')
grep -q '^__asan_' <<<"$imports" || { echo "$lib: no address checks"; exit 1; }
grep -q '^__ubsan_handle_.*_abort$' <<<"$imports" || { echo "$lib: no aborting undefined-behaviour checks"; exit 1; }
# Handlers that carry on after a report have no _abort twin in their name.
recovering=$(grep '^__ubsan_handle_' <<<"$imports" | grep -v '_abort$' | grep -v -e '_builtin_unreachable$' -e '_missing_return$' || true)
[ -z "$recovering" ] || { echo "$lib: checks that carry on after a report: $recovering"; exit 1; }
echo "$lib: exports _expInitRef and _expLnkQal, checked by both sanitizers, stops at the first report"
