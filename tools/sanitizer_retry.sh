#!/usr/bin/env bash
# Runs one test program of the sanitizer build (CTest starts every test through this script).
# At exit, LeakSanitizer stops every thread from a tracer process of its own before it looks for
# leaks. Now and then that tracer itself crashes ("Tracer caught signal", then "LeakSanitizer
# has encountered a fatal error"): the leak check never ran, it found nothing either way, and
# the program is run once more when that is all that went wrong:
#   - in the test program, after its tests passed or it listed them;
#   - in a program it started (a worker, a stand-in), whose crash at exit fails the test that
#     waited for it.
# The sanitizers' reports of the test program and of every program it starts go to files of
# their own (one per process, named by its id; the tracer writes to the file of the process it
# checks), printed after the program's output. A leak report, any other sanitizer error and a
# failed test without such a crash fail at once.
set -u
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
tracer_crash='Tracer caught signal'
sanitizer_error='ERROR: [A-Za-z]+Sanitizer|runtime error:'

run() {
  rm -rf "$logs/run" && mkdir "$logs/run"
  # Started in the foreground, as CTest would (a background program ignores interrupts), from a
  # subshell that notes its process id first: the program keeps it.
  (
    echo "$BASHPID" >"$logs/pid"
    export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}log_path=$logs/run/sanitizer"
    exec "$@"
  ) >"$logs/output" 2>&1
  status=$?
  pid="$(cat "$logs/pid")"
  cat "$logs/output"
  for f in "$logs"/run/sanitizer.*; do
    [ -e "$f" ] || continue
    echo "sanitizer_retry: report of process ${f##*.}:"
    cat "$f"
  done
}

# Whether these files hold a tracer crash.
tracer_crashed() {
  cat "$@" 2>/dev/null | grep -q "$tracer_crash" &&
    cat "$@" 2>/dev/null | grep -q 'LeakSanitizer has encountered a fatal error'
}

# Whether the run's failure is a tracer crash and nothing else.
only_a_tracer_crash() {
  local own="$logs/run/sanitizer.$pid" f
  cat "$logs/output" "$logs"/run/sanitizer.* 2>/dev/null | grep -qE "$sanitizer_error" && return 1
  for f in "$logs"/run/sanitizer.*; do
    [ -e "$f" ] && [ "$f" != "$own" ] && tracer_crashed "$f" && return 0
  done
  # A program that is not sanitized itself writes no report file: its output is read too.
  tracer_crashed "$logs/output" "$own" &&
    { grep -q '^\[  PASSED  \]' "$logs/output" || listing "$@"; } &&
    ! grep -q '^\[  FAILED  \]' "$logs/output"
}

# Whether the program was asked for the names of its tests (the build does so to register them).
listing() {
  local arg
  for arg in "$@"; do [ "$arg" = --gtest_list_tests ] && return 0; done
  return 1
}

run "$@"
[ "$status" = 0 ] && exit 0
if only_a_tracer_crash "$@"; then
  echo "sanitizer_retry: the leak check's tracer crashed, and nothing else failed; running once more"
  run "$@"
fi
exit "$status"
