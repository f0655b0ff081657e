#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/program): every target, or
# only the targets named (tools/run.sh names program_folder, what the program folder needs).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
