#!/usr/bin/env bash
# Fails on a C++ file that is not laid out as .clang-format says, naming each one and the fix.
# Checks the files git knows (tracked, and new ones it does not ignore); outside a checkout,
# every C++ file below the usual folders.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "error: clang-format is missing (bash scripts/install-deps.sh installs it)" >&2
  exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.inl' |
                       while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t files < <(find src tests tools bench fuzz server -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inl' 2>/dev/null)
fi
# One clang-format for all files (a process a file costs seconds); it names each file it would change.
report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1 >/dev/null) || true
mapfile -t bad < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error: code should be clang-formatted' <<<"$report" | cut -d: -f1 | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  printf 'not formatted: %s\n' "${bad[@]}" >&2
  echo "format them with: clang-format -i ${bad[*]}" >&2
  exit 1
fi
if [ -n "$report" ]; then
  echo "$report" >&2
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
