#!/usr/bin/env bash
# Soak: launch/close cycles with mixed commands through yvkctl against a running launcher.
#
#   bash scripts/soak.sh [CYCLES]     default 1000 cycles of 10 commands each (10 000 commands)
#
# Each cycle launches one of three applications at a page of its own, asks for the running
# application, resizes, moves, hides and shows the window, changes the resolution, asks again,
# loads a second page into the window and closes the application. A command is lost when
# yvkctl does not get it done, when a launched or loaded page never reaches the page server, or
# when a closed application keeps running; reordered when a query answers another application
# or the pages arrive out of the order they were asked for. Prints the launcher's proportional
# set size (PSS) and its private pages (which other processes sharing its libraries do not move)
# at start, after ten cycles of warm-up, every 100 cycles and at the end. Exit status 1 on any
# loss, reordering or a PSS growth over 5 MiB from warm-up to end.
set -uo pipefail
source "$(dirname "$0")/launcher-rig.sh"
cycles="${1:-1000}"
rig_build >/dev/null || exit 1
trap rig_stop EXIT
rig_start_pages /page/start.html
rig_start_launcher "${rig_apps[0]}" || exit 1
pid="$(rig_launcher_pid)"
rig_wait_request /page/start.html 0 60 >/dev/null || { echo "the first application never loaded"; exit 1; }
yvkctl --timeout 30 close >/dev/null 2>&1
sleep 2
pss_start="$(rig_pss_kib "$pid")" private_start="$(rig_private_kib "$pid")"

commands=0 lost=0 reordered=0 last_ms=0
problem() { echo "cycle $cycle: $*"; }
send() {
  commands=$((commands + 1))
  yvkctl --timeout 30 "$@" >/dev/null 2>"$rig/yvkctl.err" && return 0
  lost=$((lost + 1)); problem "lost: yvkctl $* ($(head -c 200 "$rig/yvkctl.err"))"
}
expect_running() {
  commands=$((commands + 1))
  local answer
  answer="$(yvkctl --timeout 30 running-app 2>/dev/null)"
  [ "$answer" = "$1" ] || { reordered=$((reordered + 1)); problem "running-app answered '$answer', expected '$1'"; }
}
# The page must arrive, after every page asked for before it.
expect_page() {
  local at
  if ! at="$(rig_wait_request "$1" "$2" 30)"; then
    lost=$((lost + 1)); problem "lost: $1 never requested"; return
  fi
  [ "$at" -ge "$last_ms" ] || { reordered=$((reordered + 1)); problem "reordered: $1 before an earlier page"; }
  last_ms="$at"
}
closed() {
  for _ in $(seq 200); do
    [ "$(yvkctl --timeout 30 running-app 2>/dev/null)" != "$1" ] && return 0
    sleep 0.05
  done
  lost=$((lost + 1)); problem "lost: $1 still runs after close"
}

for cycle in $(seq "$cycles"); do
  app="${rig_apps[$((cycle % ${#rig_apps[@]}))]}"
  since="$(rig_now_ms)"
  send launch "$app" "$base/page/c${cycle}a.html"
  expect_running "$app"
  send resize 1280 720
  send move 0 0
  send hide
  send page-visible 1 0
  send resolution 1280 720
  expect_running "$app"
  expect_page "/page/c${cycle}a.html" "$since"
  send load-page "$base/page/c${cycle}b.html" 0
  expect_page "/page/c${cycle}b.html" "$since"
  send close "$app"
  closed "$app"
  [ "$cycle" -eq 10 ] && sleep 2 && pss_warm="$(rig_pss_kib "$pid")" private_warm="$(rig_private_kib "$pid")"
  [ $((cycle % 100)) -eq 0 ] && echo "cycle $cycle: $commands commands, PSS $(rig_pss_kib "$pid") KiB," \
    "private $(rig_private_kib "$pid") KiB"
done
sleep 2
pss_end="$(rig_pss_kib "$pid")" private_end="$(rig_private_kib "$pid")"
pss_warm="${pss_warm:-$pss_start}" private_warm="${private_warm:-$private_start}"
[ "$(rig_launcher_pid)" = "$pid" ] || { echo "the launcher died during the soak"; lost=$((lost + 1)); }
growth=$((pss_end - pss_warm))
echo "cycles: $cycles  commands: $commands  lost: $lost  reordered: $reordered"
echo "PSS KiB: start $pss_start, after warm-up $pss_warm, end $pss_end (growth $growth KiB)"
echo "private KiB: start $private_start, after warm-up $private_warm, end $private_end" \
     "(growth $((private_end - private_warm)) KiB)"
[ "$lost" -eq 0 ] && [ "$reordered" -eq 0 ] && [ "$growth" -le 5120 ]
