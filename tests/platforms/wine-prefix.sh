#!/usr/bin/env bash
# Sets up the wine prefix that the platform comparisons share.
set -euo pipefail
export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$WINEPREFIX"
wineboot -i >/dev/null 2>&1 || true
wineserver -w || true
test -f "$WINEPREFIX/system.reg"
