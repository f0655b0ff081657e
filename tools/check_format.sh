#!/usr/bin/env bash
# Checks that every C++ file tracked by git is formatted by the project's .clang-format.
# Lists the files that are not and fails; formats nothing. Fix with:
#   git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is not installed (tools/setup.sh installs it)" >&2
  exit 2
fi
bad=()
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue  # deleted in the working tree, not yet committed
  if ! clang-format --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    bad+=("$file")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc')
if [ ${#bad[@]} -gt 0 ]; then
  echo "check_format: ${#bad[@]} file(s) differ from .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "check_format: every tracked C++ file is formatted"
