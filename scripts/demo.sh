#!/usr/bin/env bash
# Builds the launcher and starts it on the bundled demo: the portal, WEBPORTAL, or the
# application named as the argument. Without a display it runs under Xvfb; see README.md.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${YVK_BUILD_DIR:-$here/build}"
source "$here/scripts/demo-common.sh"
demo_build
demo_install "${YVK_DEVICE_ROOT:-$build/demo-root}" "${YVK_RUNTIME_DIR:-$build/demo-runtime}"
trap 'kill $slow_server_pid 2>/dev/null || true' EXIT
app="${1:-WEBPORTAL}"

# True while a launcher serves this runtime directory (a query without an answer still counts).
launcher_serves() {
  local status=0
  yvkctl --timeout 5 running-app >/dev/null 2>&1 || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 3 ]
}

# The launcher runs in a session of its own, so Ctrl-C asks it to terminate (an exit its guard
# respects) instead of killing it (a death its guard repairs). A launcher the guard brought back
# runs detached; the demo lasts until no launcher has served for five seconds.
launch() {
  trap 'yvkctl --timeout 30 terminate >/dev/null 2>&1 || true' INT TERM
  setsid "$build/launcher/YVKLauncher" -app "$app" &
  wait $! || true
  local idle=0
  while [ "$idle" -lt 5 ]; do
    if launcher_serves; then idle=0; else idle=$((idle + 1)); fi
    sleep 1 || true # Ctrl-C ends the sleep, not the demo
  done
  # The guard stops once its socket is gone.
  rm -f "$YVK_RUNTIME_DIR/apm-YVKLauncherMemoryMonitor.sock"
}

if [ -n "${DISPLAY:-}" ] || [ "${QT_QPA_PLATFORM:-}" = "offscreen" ]; then
  launch
  exit 0
fi
display="${YVK_XVFB_DISPLAY:-99}"
echo "No display: running under Xvfb on :$display."
echo "Take a screenshot with:  DISPLAY=:$display QT_QPA_PLATFORM=xcb $build/tools/yvkshot shot.png"
trap 'kill ${xvfb_pid:-} $slow_server_pid 2>/dev/null || true' EXIT
start_xvfb "$display"
launch
