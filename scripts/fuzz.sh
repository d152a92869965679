#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs
# each for FUZZ_SECONDS (default 30) from its seed corpus in fuzz/corpus/.
# Fails on a crash, a sanitizer report, a leak, a timeout or a failed check;
# the input that did it is left in build-fuzz/findings/<target>/.
#   scripts/fuzz.sh                 all targets
#   scripts/fuzz.sh profile jet_sql only these
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-30}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(profile jet_sql xml_open invoke_args value_syntax)

cmake -S "$root" -B "$build" -G Ninja -DQV_FUZZ=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build" -j "$(nproc)" --target $(printf '%s_fuzzer ' "${targets[@]}")

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
failed=()
summary=()
for t in "${targets[@]}"; do
  findings="$build/findings/$t"
  corpus=$(mktemp -d)  # what the run adds; the seeds in the repository stay as they are
  rm -rf "$findings" && mkdir -p "$findings"
  echo "== fuzzing $t for ${seconds}s"
  if (cd "$findings" && "$build/fuzz/${t}_fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$root/fuzz/corpus/$t") > "$findings/log" 2>&1; then
    summary+=("$t: $(grep -o 'number_of_executed_units: [0-9]*' "$findings/log" | grep -o '[0-9]*') executions")
  else
    failed+=("$t")
    tail -n 60 "$findings/log"
    summary+=("$t: FAILED, see $findings")
  fi
  rm -rf "$corpus"
done
printf '%s\n' "${summary[@]}"
[ ${#failed[@]} -eq 0 ] || { echo "fuzzing found faults in: ${failed[*]}"; exit 1; }
