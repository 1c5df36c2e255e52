#!/usr/bin/env bash
# Builds the whole tree under the address and undefined-behaviour sanitizers into ./build-asan
# and runs the whole suite there (extra arguments go to ctest). Any report fails its test: the
# sanitizers stop the program at the first one.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${YVK_ASAN_BUILD_DIR:-$here/build-asan}"
bash "$here/scripts/install-deps.sh"
cmake -S "$here" --preset asan -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# The toolkit keeps its singletons to the end of the process: leak reports would be its own.
# The install checks run plain programs against the instrumented libraries, so the runtime is not
# first in their library list there.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:verify_asan_link_order=0:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
cd "$build"
ctest --output-on-failure -j "$(nproc)" "$@"
