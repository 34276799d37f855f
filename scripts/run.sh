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
cat <<'HOW'

Another scenario:  bash scripts/run.sh examples/timers.scn
              or:  build/bin/plcrun [--machine FILE] [--image FILE] SCENARIO
Scenarios are in examples/; the language is in docs/scenarios.md.
HOW
exit $status
