#!/usr/bin/env bash
# Installs, builds and runs every test (ends with CTest's summary), checks the formatting, runs
# every test again under AddressSanitizer and UndefinedBehaviorSanitizer, and replays and briefly
# runs the fuzz harnesses; fails when any of these failed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build.sh"
status=0
(
  cd "$here/../build"
  export QT_QPA_PLATFORM=offscreen
  ctest --output-on-failure -j"$(nproc)" --timeout 300
) || status=1
"$here/check_format.sh" || status=1
"$here/sanitize_test.sh" || status=1
"$here/fuzz_test.sh" || status=1
exit "$status"
