#!/usr/bin/env bash
# The C++ format of the tree (.clang-format), over every tracked .cpp and .h
# file under src, app, tests, bench, tools and plugin.
#   scripts/format.sh           formats those files in place
#   scripts/format.sh --check   changes nothing; names each file out of format
#                               and fails if there is one (run by scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
command -v "$CLANG_FORMAT" >/dev/null || { echo "format: $CLANG_FORMAT is not installed (scripts/setup.sh installs it)" >&2; exit 2; }

mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'app/*.cpp' 'app/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h' 'plugin/*.cpp' 'plugin/*.h')

if [ "${1:-}" != "--check" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" "$CLANG_FORMAT" -i
  exit 0
fi

# Each file is formatted to a pipe and compared with itself.
printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" sh -c '
  bad=0
  for f; do
    "$0" "$f" | cmp -s - "$f" || { echo "out of format: $f (scripts/format.sh formats it)" >&2; bad=1; }
  done
  exit "$bad"' "$CLANG_FORMAT" || exit 1
