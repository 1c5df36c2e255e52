#!/usr/bin/env bash
# Builds the manager, service and launcher under the thread sanitizer and runs their tests.
# Extra arguments go to ctest (default: the manager, service and end-to-end service tests).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${YVK_TSAN_BUILD_DIR:-$here/build-tsan}"
bash "$here/scripts/install-deps.sh"
cmake -S "$here" --preset tsan -B "$build" >/dev/null
targets=(YVKLauncher yvkctl tst_service tst_manager_core tst_launching tst_launcher_service)
for target in "${targets[@]}"; do
  cmake --build "$build" -j "$(nproc)" --target "$target"
done
export QT_QPA_PLATFORM=offscreen
# Reports come from our code only; the toolkit's own libraries are not instrumented.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$here/scripts/tsan.supp"
cd "$build"
if [ $# -eq 0 ]; then
  set -- -R '^(tst_service|tst_manager_core|tst_launching|tst_launcher_service)$'
fi
ctest --output-on-failure "$@"
