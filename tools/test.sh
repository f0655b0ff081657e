#!/usr/bin/env bash
# Installs, builds and runs every test (ends with CTest's summary), checks the formatting, runs
# every test again under AddressSanitizer and UndefinedBehaviorSanitizer, and replays and briefly
# runs the fuzz harnesses; fails when any of these failed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
# The programs under test get a runtime folder and a home of their own, whatever the shell that
# starts this has: without XDG_RUNTIME_DIR, Qt falls back to a folder under /tmp that other users
# and runs share, and settings or caches written under the caller's home would outlive the run.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch/home"
unset XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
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
