#!/usr/bin/env bash
# Runs one test program of the sanitizer build (CTest starts every test through this script).
# At exit, LeakSanitizer stops every thread from a tracer process of its own before it looks for
# leaks. When that tracer itself crashes ("Tracer caught signal", then "LeakSanitizer has
# encountered a fatal error") after the tests passed, the leak check never ran: it found
# nothing either way, so the program is run once more. A leak report, any other sanitizer error
# and a failed test fail at once.
set -u
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
"$@" >"$log" 2>&1
status=$?
cat "$log"
[ "$status" = 0 ] && exit 0
if grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
   grep -q 'Tracer caught signal' "$log" &&
   grep -q '^\[  PASSED  \]' "$log" &&
   ! grep -qE 'ERROR: [A-Za-z]+Sanitizer|runtime error:|^\[  FAILED  \]' "$log"; then
  echo "sanitizer_retry: the leak check's tracer crashed after the tests passed; running once more"
  "$@"
  exit $?
fi
exit "$status"
