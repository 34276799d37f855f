#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs all the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"
