#!/usr/bin/env bash
# Runs the fuzz harnesses, each for a given time, some at a time, and prints the executions of
# each. New corpus inputs go under build-fuzz/fuzz/work/<harness>/corpus; an input that fails
# is written to build-fuzz/fuzz/work/<harness>/artifacts (copy it into fuzz/regressions/<harness>
# once the fault is fixed, so that CI replays it).
#
#   fuzz/run.sh SECONDS [-j PARALLEL] [HARNESS...]     (default: all harnesses, 4 at a time)
#
# Builds build-fuzz with clang first (CXX=clang++-14 unless CXX is set).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [-j PARALLEL] [HARNESS...]}
shift
parallel=4
if [ "${1:-}" = "-j" ]; then
  parallel=$2
  shift 2
fi
build=build-fuzz
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=${CC:-clang-14} CXX=${CXX:-clang++-14} cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVENDA_FUZZ=ON -DSORVENDA_WERROR=OFF >/dev/null
fi
cmake --build "$build" --target fuzzers -j"${BUILD_JOBS:-4}" >/dev/null
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do harnesses+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi

run_one() {
  local name=$1 work="$build/fuzz/work/$1"
  mkdir -p "$work/corpus" "$work/artifacts"
  local inputs=()
  for d in fuzz/seeds/"$name" fuzz/regressions/"$name"; do [ -d "$d" ] && inputs+=("$d"); done
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "${inputs[@]}" \
    >"$work/log.txt" 2>&1
}

status=0
pids=()
names=()
for name in "${harnesses[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
  run_one "$name" &
  pids+=($!)
  names+=("$name")
done
for i in "${!pids[@]}"; do
  name=${names[$i]}
  log="$build/fuzz/work/$name/log.txt"
  if wait "${pids[$i]}"; then result=ok; else result=FAILED; status=1; fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-18s %-6s %12s executions\n' "$name" "$result" "${runs:-?}"
done
exit "$status"
