#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, integration,
# end-to-end on private buses). QV_SANITIZE=1 builds with address and
# undefined-behaviour sanitizers in build-asan/ and checks for leaks: a leak
# fails the program that leaked (a test, qvctl, a helper), except what the
# libraries underneath leak by design (tests/lsan.supp).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" --tests
if [ "${QV_SANITIZE:-0}" = 1 ]; then
  build="$root/build-asan"; extra=(-DQV_SANITIZE=ON -DQV_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DQV_UNITY_BUILD=ON)
  # The shipped code in unity batches, as demo.sh builds it (the normal
  # build keeps one file per compilation, so both forms stay compiling).
  # The tests that read message boxes through AT-SPI (label "atspi", the
  # program tests/e2e/atspi/): a sanitizer-built server (several times
  # slower to start) now and then never appears on the accessibility bus,
  # so they run in the normal build only. The server code they drive still
  # runs under the sanitizers in the tests that find their box by its window
  # title, in the unreadable-error-object test and in the unit tests.
  skip=(-LE '^atspi$')
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
else
  build="$root/build"; extra=(); skip=()
fi
cmake -S "$root" -B "$build" -G Ninja -DQV_BUILD_TESTS=ON "${extra[@]}" > /dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
QT_QPA_PLATFORM=offscreen ctest -j "$(nproc)" --output-on-failure --timeout 120 "${skip[@]}"
