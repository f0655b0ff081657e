#!/usr/bin/env bash
# tools/sanitizer_retry.sh on hand-made test programs: a crash of the leak check's tracer after
# the tests passed or were listed, or in a program the test started, runs the program once more;
# a leak report, a sanitizer error, a failed test and a second tracer crash fail at once.
set -u
retry="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# A test program that prints the given lines on each run (one file of lines a run, the last one
# repeated), writes the sanitizer reports given for itself and for a program it started to the
# files the sanitizer options name, and exits with the run's status; it counts its runs in
# $work/runs.
fake() {
  cat >"$work/fake" <<FAKE
#!/usr/bin/env bash
n=\$(( \$(cat "$work/runs" 2>/dev/null || echo 0) + 1 ))
echo "\$n" >"$work/runs"
f="$work/out\$n"; [ -f "\$f" ] || f="$work/out\$(ls "$work" | grep -c '^out[0-9]*$')"
# Reports go where the options say; a launcher that names no file gets them in the scratch folder.
log="$work/unnamed"
case "\${ASAN_OPTIONS:-}" in *log_path=*) log="\${ASAN_OPTIONS##*log_path=}"; log="\${log%%:*}";; esac
[ -f "\$f.own" ] && cat "\$f.own" >"\$log.\$\$"
[ -f "\$f.child" ] && cat "\$f.child" >"\$log.1"
cat "\$f"
exit \$(head -n1 "\$f.status")
FAKE
  chmod +x "$work/fake"
  rm -f "$work"/out* "$work/runs"
}
run() {  # run N OUTPUT STATUS [OWN REPORT] [CHILD'S REPORT]
  printf '%s\n' "$2" >"$work/out$1"
  echo "$3" >"$work/out$1.status"
  [ -n "${4:-}" ] && printf '%s\n' "$4" >"$work/out$1.own"
  [ -n "${5:-}" ] && printf '%s\n' "$5" >"$work/out$1.child"
  return 0
}
expect() {  # expect NAME STATUS RUNS [ARGUMENT]
  ASAN_OPTIONS="detect_leaks=1" "$retry" "$work/fake" ${4:+"$4"} >"$work/printed" 2>&1
  local status=$? runs
  runs=$(cat "$work/runs")
  if [ "$status" != "$2" ] || [ "$runs" != "$3" ]; then
    echo "FAIL $1: status $status after $runs runs (expected $2 after $3)"
    failures=$((failures + 1))
  fi
}

tracer='Tracer caught signal 11: addr=0x0 pc=0x7f sp=0x7f
==12==LeakSanitizer has encountered a fatal error.'
passed='[  PASSED  ] 3 tests.'
failed='[  FAILED  ] A.B'
leak='==12==ERROR: LeakSanitizer: detected memory leaks'

fake; run 1 "$passed" 0;                                    expect "a passing program" 0 1
fake; run 1 "$passed
$tracer" 1; run 2 "$passed" 0;                              expect "tracer crash, then a pass" 0 2
fake; run 1 "$passed" 1 "$tracer"; run 2 "$passed" 0;       expect "tracer crash in its report file" 0 2
fake; run 1 "$passed" 1 "$tracer";                          expect "tracer crash twice" 1 2
fake; run 1 "$passed" 1 "$leak
$tracer";                                                   expect "a leak report" 1 1
fake; run 1 "$passed" 1 "$tracer
x.cpp:3:5: runtime error: signed integer overflow";         expect "a sanitizer error" 1 1
fake; run 1 "$failed" 1 "$tracer";                          expect "a failed test" 1 1
fake; run 1 "$passed" 1 "Tracer caught signal 11: addr=0x0 pc=0x7f sp=0x7f"
                                                            expect "a crash without the fatal error" 1 1
fake; run 1 "" 1 "$tracer";                                 expect "tracer crash before any pass" 1 1
fake; run 1 "$passed" 1;                                    expect "a failing exit status" 1 1
fake; run 1 "A.
  B" 1 "$tracer"; run 2 "A.
  B" 0;                                                     expect "a crash after listing" 0 2 --gtest_list_tests
fake; run 1 "$failed" 1 "" "$tracer"; run 2 "$passed" 0;    expect "a started program's tracer crash" 0 2
fake; run 1 "$failed" 1 "" "$tracer";                       expect "a started program's crash twice" 1 2
fake; run 1 "$failed" 1 "" "$tracer
==13==ERROR: AddressSanitizer: heap-use-after-free";        expect "a started program's error" 1 1
fake; run 1 "$failed" 1 "$leak" "$tracer";                  expect "a leak beside a started program's crash" 1 1

# The reports are printed with the program's output.
fake; run 1 "$passed" 1 "$leak";                            expect "a leak report printed" 1 1
grep -q "detected memory leaks" "$work/printed" || {
  echo "FAIL the leak report is not printed"
  failures=$((failures + 1))
}

[ "$failures" = 0 ] && echo "sanitizer_retry: all cases as expected"
exit "$failures"
