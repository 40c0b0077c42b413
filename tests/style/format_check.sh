#!/usr/bin/env bash
# Fails when a C++ file under src, tests, bench or tools is not laid out as .clang-format says, and
# lists the files to run `clang-format-14 -i` on. The formatter's version is pinned: another version
# lays out a few constructs differently.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
mapfile -t files < <(find src tests bench tools -path tests/fuzz/corpus -prune -o \
                       \( -name '*.cpp' -o -name '*.h' \) -type f -print | sort)
bad=()
for f in "${files[@]}"; do
  if ! clang-format-14 --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted (clang-format-14 -i FILE...):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
