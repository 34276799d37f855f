#!/usr/bin/env bash
# Runs one scenario twice, on Linux with the Linux library and under wine with
# plc.dll, and compares what the two runs print, their exit codes and their
# final shared-memory images byte for byte.
#   compare.sh PLCRUN PLCRUN_EXE PLCIMGDIFF SCENARIO OUTDIR
set -uo pipefail
mkdir -p "$5"
run=$(realpath "$1") run_exe=$(realpath "$2") imgdiff=$(realpath "$3") scenario=$(realpath "$4") out=$(realpath "$5")
name=$(basename "$scenario")
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
: "${WINEPREFIX:?the wine prefix is set up by the test fixture}"

# Both runs start in the scenario's folder and name it alone, so that the
# scenario's own paths and messages are the same on both platforms.
cd "$(dirname "$scenario")"
"$run" --image "$out/linux.img" "$name" >"$out/linux.txt" 2>"$out/linux.err"
rc_linux=$?
wine "$run_exe" --image "Z:$out/windows.img" "$name" >"$out/windows.txt" 2>"$out/windows.err"
rc_windows=$?

failed=0
if [ "$rc_linux" != "$rc_windows" ]; then
  echo "$name: exit code linux $rc_linux, windows $rc_windows"
  failed=1
fi
if ! cmp -s "$out/linux.txt" "$out/windows.txt"; then
  echo "$name: the timelines differ (linux first):"
  diff "$out/linux.txt" "$out/windows.txt" | head -n 20
  failed=1
fi
if ! cmp -s "$out/linux.err" "$out/windows.err"; then
  echo "$name: the messages differ (linux first):"
  diff "$out/linux.err" "$out/windows.err" | head -n 20
  failed=1
fi
if [ ! -f "$out/linux.img" ] || [ ! -f "$out/windows.img" ]; then
  echo "$name: an image is missing"
  failed=1
elif ! "$imgdiff" "$out/linux.img" "$out/windows.img" linux windows >"$out/images.txt"; then
  echo "$name: the final shared memory differs:"
  head -n 30 "$out/images.txt"
  failed=1
fi
[ $failed = 0 ] && echo "$name: the same on linux and windows (exit code $rc_linux, $(wc -l <"$out/linux.txt") lines)"
exit $failed
