#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building and testing, then
# configures and builds everything into build/. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
have() { command -v "$1" >/dev/null 2>&1; }
have cmake || need+=(cmake)
have ninja || need+=(ninja-build)
have g++ || need+=(g++)
have i686-w64-mingw32-g++ || need+=(g++-mingw-w64-i686)
have i686-w64-mingw32-objdump || need+=(binutils-mingw-w64-i686)
have readelf || need+=(binutils)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
if [ "${PLC_NO_WINE:-}" != 1 ]; then
  if ! have wine || ! dpkg -s wine32:i386 >/dev/null 2>&1; then
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
    need+=(wine wine32:i386)
  fi
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${need[@]}" >/dev/null
fi

wine_option=ON
[ "${PLC_NO_WINE:-}" = 1 ] && wine_option=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLC_WINE=$wine_option >/dev/null
cmake --build build
