#!/usr/bin/env bash
# Installs, builds and runs every test (ends with CTest's summary), then checks the formatting;
# fails when either failed.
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
exit "$status"
