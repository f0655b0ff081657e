#!/usr/bin/env bash
# Installs, builds what the program folder needs (no tests, no benchmarks) and starts Quorvane
# (under Xvfb when there is no display).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/setup.sh"
"$here/build.sh" program_folder
prog="$here/../build/program/Quorvane"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$prog" "$@"
fi
exec "$prog" "$@"
