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
have clang++ || need+=(clang)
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

# libFuzzer and the sanitizers of the installed clang, for the fuzz tests of
# the run command's readers (left out of the build when missing).
fuzzer_works() {
  local dir rc=0
  dir=$(mktemp -d)
  printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' >"$dir/probe.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" >/dev/null 2>&1 || rc=$?
  rm -rf "$dir"
  return $rc
}
if have clang++ && ! fuzzer_works; then
  rt="libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
  echo "installing: $rt"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "$rt" >/dev/null || echo "no $rt: the fuzz tests are left out"
fi

wine_option=ON
[ "${PLC_NO_WINE:-}" = 1 ] && wine_option=OFF
# The Windows build is named, so that a build folder once configured without
# it for a quick run takes it in again.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLC_WINDOWS=ON -DPLC_WINE=$wine_option >/dev/null
cmake --build build
