#!/usr/bin/env bash
# Installs, builds and runs every test, checks the formatting, runs every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and replays and briefly runs the fuzz
# harnesses; fails when any of these failed, and ends by naming the stages and tests that did.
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
# Each stage's output is kept as well, so that the end of the run says what failed: a log that
# shows only its last lines still names the stage and the tests.
failed=()
stage() {  # stage NAME COMMAND...
  local name="$1"
  shift
  if ! "$@" 2>&1 | tee "$scratch/$name.log"; then
    failed+=("$name")
  fi
}
tests() {
  cd "$here/../build"
  QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300
}
stage tests tests
stage format "$here/check_format.sh"
stage sanitizer "$here/sanitize_test.sh"
stage fuzz "$here/fuzz_test.sh"
if [ ${#failed[@]} -eq 0 ]; then
  echo "test.sh: every stage passed (tests, format, sanitizer, fuzz)"
  exit 0
fi
for name in "${failed[@]}"; do
  echo "test.sh: the $name stage failed"
  # What the failed tests said: GoogleTest's failures and the sanitizers' reports.
  grep -E -A6 ': Failure$|ERROR: [A-Za-z]+Sanitizer|runtime error:|Tracer caught signal' \
    "$scratch/$name.log" | head -n 80 || true
  summary="$(grep -E -A200 '^The following tests FAILED:|^check_format: ' "$scratch/$name.log" |
    grep -vE '^\s*$' | head -n 60 || true)"
  if [ -n "$summary" ]; then echo "$summary"; else tail -n 30 "$scratch/$name.log"; fi
done
exit 1
