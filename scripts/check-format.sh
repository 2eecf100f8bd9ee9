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
# One run over every file; each difference is reported as "FILE:LINE:COL: error: ...".
mapfile -t failed < <(clang-format --dry-run -Werror "${files[@]}" 2>&1 >/dev/null |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if ((${#failed[@]})); then
  echo "format check: ${#failed[@]} of ${#files[@]} files differ from .clang-format:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  echo "run scripts/check-format.sh --fix to format them" >&2
  exit 1
fi
echo "format check: ${#files[@]} files follow .clang-format"
