#!/usr/bin/env bash
# The test command: set-up, the format check of the C++ files and the floor
# check of their includes, then every test of the normal build, then the unit
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer. A file out
# of format or an include up a floor that is not allowed fails it (after the
# tests have run), named on standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --asan
format=0
scripts/format.sh --check || format=1
floors=0
scripts/floors.py || floors=1
export MJ_NONINTERACTIVE=1 QT_QPA_PLATFORM=offscreen
JOBS=$(nproc)
(cd build && ctest --output-on-failure -j "$JOBS" --timeout 300)
# The sanitizer build holds the C++ unit tests only.
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp" \
   UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
   ctest --output-on-failure -j "$JOBS" --timeout 300)
if [ "$format" -ne 0 ]; then
  echo "test: C++ files out of format (above); run scripts/format.sh" >&2
fi
if [ "$floors" -ne 0 ]; then
  echo "test: includes up a floor that scripts/floors_allowed.txt does not allow (above)" >&2
fi
if [ "$format" -ne 0 ] || [ "$floors" -ne 0 ]; then
  exit 1
fi
