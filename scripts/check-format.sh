#!/usr/bin/env bash
# Checks that every C++ file in the repository is formatted by the .clang-format at its
# top; prints the files that are not and fails. With --fix, formats them in place.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
failed=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || failed+=("$f")
done
if ((${#failed[@]})); then
  echo "format check: ${#failed[@]} of ${#files[@]} files differ from .clang-format:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  echo "run scripts/check-format.sh --fix to format them" >&2
  exit 1
fi
echo "format check: ${#files[@]} files follow .clang-format"
