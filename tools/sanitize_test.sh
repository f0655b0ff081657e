#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (GCC, no recovery: the
# first report fails its test) into build-sanitize/ and runs every test there.
set -euo pipefail
cd "$(dirname "$0")/.."
export QT_QPA_PLATFORM=offscreen
# Leaks inside system libraries (fontconfig's caches) are not ours; everything else fails. The
# build needs the same settings: it lists each test program's tests by running it.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVENDA_SANITIZE=ON \
  -DSORVENDA_TEST_LAUNCHER="$PWD/tools/sanitizer_retry.sh" >/dev/null
cmake --build build-sanitize -j"$(nproc)"
cd build-sanitize
ctest --output-on-failure -j"$(nproc)" --timeout 600
