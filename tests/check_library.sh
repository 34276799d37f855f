#!/usr/bin/env bash
# Checks the form of a built PLC library: exactly the two exports, nothing
# imported or needed, no static constructors.
#   check_library.sh linux LIBRARY.so
#   check_library.sh windows plc.dll
set -euo pipefail
kind=$1 lib=$2
fail() { echo "FAIL: $lib: $*" >&2; exit 1; }
[ -f "$lib" ] || fail "not built"

case $kind in
linux)
  exports=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort | tr '\n' ' ')
  [ "$exports" = "_expInitRef _expLnkQal " ] || fail "exports are: $exports"
  undefined=$(nm -D --undefined-only "$lib" | awk '{print $2}' | tr '\n' ' ')
  [ -z "$undefined" ] || fail "undefined symbols: $undefined"
  needed=$(readelf -d "$lib" | grep NEEDED || true)
  [ -z "$needed" ] || fail "needs libraries: $needed"
  if readelf -S -W "$lib" | grep -Eq '\.(init_array|ctors|preinit_array)'; then
    fail "has static constructors"
  fi
  ;;
windows)
  dump=$(i686-w64-mingw32-objdump -p "$lib")
  grep -q 'file format pei-i386' <<<"$dump" || fail "not a 32-bit Windows library"
  dlls=$(grep 'DLL Name:' <<<"$dump" || true)
  [ -z "$dlls" ] || fail "imports: $dlls"
  table=$(sed -n '/Export Address Table -- Ordinal Base/,/^$/p' <<<"$dump")
  grep -q 'Ordinal Base 1' <<<"$table" || fail "ordinal base is not 1"
  [ "$(grep -c 'Export RVA' <<<"$table")" = 2 ] || fail "not exactly two exports"
  names=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | grep -Eo '^\s+\[ *[0-9]+\] .*' | sed 's/.*\] //' | tr '\n' ' ')
  [ "$names" = "_expInitRef _expLnkQal " ] || fail "export names are: $names"
  # Ordinals: the name table lists names in order with their ordinal index.
  ord=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | grep -o '\[ *[0-9]*\] _exp[A-Za-z]*' | tr -s ' ' | tr '\n' ' ')
  [ "$ord" = "[ 0] _expInitRef [ 1] _expLnkQal " ] || fail "ordinals are: $ord"
  if i686-w64-mingw32-objdump -h "$lib" | grep -Eq '\.ctors|\.CRT|\.tls'; then
    fail "has static constructors or thread-local data"
  fi
  ;;
*) fail "unknown kind $kind" ;;
esac
echo "ok: $lib"
