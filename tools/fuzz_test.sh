#!/usr/bin/env bash
# Builds the fuzz harnesses with clang into build-fuzz/, replays their seeds and every input that
# once failed (fuzz/regressions), then runs each harness for a few seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVENDA_FUZZ=ON -DSORVENDA_WERROR=OFF \
  -DSORVENDA_FUZZ_SECONDS="${SORVENDA_FUZZ_SECONDS:-15}" >/dev/null
cmake --build build-fuzz --target fuzzers -j"$(nproc)"
cd build-fuzz
ctest --output-on-failure -j"$(nproc)" --timeout 300 -L fuzz
