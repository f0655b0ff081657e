#!/usr/bin/env bash
# tools/sanitizer_retry.sh on hand-made test programs: a crash of the leak check's tracer after
# the tests passed runs the program once more; a leak report, a sanitizer error, a failed test
# and a second tracer crash fail at once.
set -u
retry="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A test program that prints the given lines on each run (one file of lines a run, the last one
# repeated) and exits with the run's status; it counts its runs in $work/runs.
fake() {
  cat >"$work/fake" <<FAKE
#!/usr/bin/env bash
n=\$(( \$(cat "$work/runs" 2>/dev/null || echo 0) + 1 ))
echo "\$n" >"$work/runs"
f="$work/out\$n"; [ -f "\$f" ] || f="$work/out\$(ls "$work" | grep -c '^out[0-9]*$')"
cat "\$f"
exit \$(head -n1 "\$f.status")
FAKE
  chmod +x "$work/fake"
  rm -f "$work"/out* "$work/runs"
}
run() {
  printf '%s\n' "$2" >"$work/out$1"
  echo "$3" >"$work/out$1.status"
}
expect() {  # expect NAME STATUS RUNS
  "$retry" "$work/fake" >/dev/null 2>&1
  local status=$? runs
  runs=$(cat "$work/runs")
  if [ "$status" != "$2" ] || [ "$runs" != "$3" ]; then
    echo "FAIL $1: status $status after $runs runs (expected $2 after $3)"
    failures=$((failures + 1))
  fi
}

tracer='[  PASSED  ] 3 tests.
Tracer caught signal 11: addr=0x0 pc=0x7f sp=0x7f
==12==LeakSanitizer has encountered a fatal error.'
passed='[  PASSED  ] 3 tests.'

fake; run 1 "$passed" 0;                                   expect "a passing program" 0 1
fake; run 1 "$tracer" 1; run 2 "$passed" 0;                expect "tracer crash, then a pass" 0 2
fake; run 1 "$tracer" 1; run 2 "$tracer" 1;                expect "tracer crash twice" 1 2
fake; run 1 "$passed
==12==ERROR: LeakSanitizer: detected memory leaks
==12==LeakSanitizer has encountered a fatal error." 1;     expect "a leak report" 1 1
fake; run 1 "$tracer
x.cpp:3:5: runtime error: signed integer overflow" 1;      expect "a sanitizer error" 1 1
fake; run 1 "[  FAILED  ] A.B
$tracer" 1;                                                expect "a failed test" 1 1
fake; run 1 "Tracer caught signal 11: addr=0x0 pc=0x7f sp=0x7f
==12==LeakSanitizer has encountered a fatal error." 1;     expect "tracer crash before any pass" 1 1
fake; run 1 "$passed" 1;                                   expect "a failing exit status" 1 1

[ "$failures" = 0 ] && echo "sanitizer_retry: all cases as expected"
exit "$failures"
