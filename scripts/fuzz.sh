#!/usr/bin/env bash
# Builds the parsers' fuzz targets with clang (libFuzzer, address and undefined-behaviour
# sanitizers) into ./build-fuzz and runs each for a set time, one after the other.
#
#   bash scripts/fuzz.sh [target ...]         every target of tests/fuzz when none is named
#
# YVK_FUZZ_SECONDS  run time per target (default 60)
# YVK_FUZZ_BUILD_DIR  build directory (default ./build-fuzz)
# Each target starts from its seeds in tests/fuzz/corpus/<target> and keeps what it learns in
# <build>/corpus/<target>. Every run adds its executions to <build>/executions.tsv, and the last
# lines print the total of every target over all runs. An input that crashes a target is copied to
# tests/fuzz/regressions/<target>/, where the normal test suite replays it from then on; the
# script then ends with status 1.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${YVK_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${YVK_FUZZ_SECONDS:-60}"
bash "$here/scripts/install-deps.sh" clang-14 libclang-rt-14-dev

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^yvk_add_fuzz_target(\([a-z_]*\).*/\1/p' "$here/tests/fuzz/CMakeLists.txt")
fi

cmake -S "$here" --preset fuzz -B "$build" >/dev/null
for target in "${targets[@]}"; do
  nice -n 5 cmake --build "$build" -j "$(nproc)" --target "$target"
done

export QT_QPA_PLATFORM=offscreen
# The toolkit leaks by design at exit; leaks are not what these targets look for (libFuzzer's
# own leak check would run an input twice whenever its allocations and frees differ).
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
# A fixed zone: without one the C library reads /etc/localtime again at each file time.
export TZ=UTC
tally="$build/executions.tsv"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
summary=()
status=0
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$work" "$crashes"
  log="$build/$target.log"
  echo "== $target: ${seconds}s, log in $log"
  if nice -n 5 "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -detect_leaks=0 \
       -rss_limit_mb=4096 -close_fd_mask=3 -artifact_prefix="$crashes/" "$work" "$here/tests/fuzz/corpus/$target" \
       >"$log" 2>&1; then
    result="clean"
  else
    result="CRASH"
    status=1
    mkdir -p "$here/tests/fuzz/regressions/$target"
    for artifact in "$crashes"/*; do
      [ -f "$artifact" ] && cp "$artifact" "$here/tests/fuzz/regressions/$target/"
    done
    grep -m1 -E "ERROR: |runtime error:|SUMMARY" "$log" || true
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)"
  printf '%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$target" "${runs:-0}" "$result" >>"$tally"
  total="$(awk -F'\t' -v t="$target" '$2 == t { n += $3 } END { print n + 0 }' "$tally")"
  summary+=("$(printf '%-20s %12s executions  %s  (%s over all runs)' "$target" "${runs:-?}" "$result" "$total")")
done
printf '%s\n' "${summary[@]}"
exit "$status"
