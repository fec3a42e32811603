#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format makes of it, and names the files.
# The version is pinned: another clang-format lays some constructs out differently.
set -euo pipefail
cd "$(dirname "$0")/.."
format="${CLANG_FORMAT:-clang-format-14}"
command -v "$format" >/dev/null || { echo "check_format: $format is not installed" >&2; exit 2; }
deviations=()
while IFS= read -r -d '' file; do
  "$format" --dry-run --Werror "$file" >/dev/null 2>&1 || deviations+=("$file")
done < <(git ls-files -z -- '*.cpp' '*.hpp' '*.h')
if [ ${#deviations[@]} -gt 0 ]; then
  echo "These files are not formatted (run: $format -i FILE...):" >&2
  printf '  %s\n' "${deviations[@]}" >&2
  exit 1
fi
echo "-- format: every file as .clang-format lays it out"
