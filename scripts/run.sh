#!/usr/bin/env bash
# Builds everything (installing what is missing), then runs the PLC on the
# substitute host: the default scenario on the built-in machine, or the
# scenario and options given here (those of build/bin/plcrun).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ $# -eq 0 ]; then
  set -- examples/default.scn
fi
echo "== build/bin/plcrun $*"
status=0
build/bin/plcrun "$@" || status=$?
# The next scenario to try: the one after this one among the examples.
ran=""
for a in "$@"; do
  case "$a" in *.scn) ran="$a" ;; esac
done
mapfile -t all < <(ls examples/*.scn examples/*/*.scn | LC_ALL=C sort)
next="${all[0]}"
for i in "${!all[@]}"; do
  if [ "${all[$i]}" = "${ran#./}" ]; then
    next="${all[$(( (i + 1) % ${#all[@]} ))]}"
  fi
done
cat <<HOW

Another scenario:  bash scripts/run.sh $next
              or:  build/bin/plcrun [--machine FILE] [--image FILE] SCENARIO
Scenarios are in examples/ (docs/scenarios.md lists them); the language is in
docs/scenarios.md. Under wine: WINEDEBUG=-all wine build/windows/bin/plcrun.exe SCENARIO
HOW
exit $status
