#!/usr/bin/env bash
# Soak: launch/close cycles with mixed commands through yvkctl against a running launcher.
#
#   bash scripts/soak.sh [CYCLES [RACES]]   default 1000 cycles of 10 commands each (10 000
#                                           commands), then 200 rounds of each race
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
#
# Then two races with no pause between the commands: back-to-back (launch and close of one
# application, RACES times) and two streams (two clients each launching and closing an
# application of its own at once, RACES times each). Every window a launch opened must be gone
# in the end (the launcher posts "YVKLAUNCHER_CSP_CLOSED" once per window it destroys), nothing
# may run, and the launcher must be the one that started. Prints each race's rounds per second
# and the PSS after it; the growth limit applies to the cycles, measured before the races.
set -uo pipefail
source "$(dirname "$0")/launcher-rig.sh"
cycles="${1:-1000}"
races="${2:-200}"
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
not_running() {
  [ "$(yvkctl --timeout 30 running-app 2>/dev/null)" != "$1" ]
}
closed() {
  wait_until 10 not_running "$1" && return 0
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
# The races. A launch right after a close of the same application opens a new window; each
# window, once destroyed, posts one "YVKLAUNCHER_CSP_CLOSED".
closed_events() {
  grep -c "CVN YVKLAUNCHER_CSP_CLOSED" "$YVK_RUNTIME_DIR/apm/events.log" 2>/dev/null || echo 0
}
race_stream() { # APP ROUNDS OUT: launch and close without pause; failures counted in OUT
  local failed=0
  for round in $(seq "$2"); do
    yvkctl --timeout 30 launch "$1" "$base/page/race-$1.html" >/dev/null 2>&1 || failed=$((failed + 1))
    yvkctl --timeout 30 close "$1" >/dev/null 2>&1 || failed=$((failed + 1))
  done
  echo "$failed" >"$3"
}
all_closed() { # EXPECTED_CLOSED: every window gone and nothing running
  [ "$(closed_events)" -ge "$1" ] && ! yvkctl --timeout 30 running-app >/dev/null 2>&1
}
settled() { # EXPECTED_CLOSED, within 60 s
  wait_until 60 all_closed "$1"
}
race() { # NAME STREAMS...: runs one stream per application at once
  local name="$1" before started failed=0 streams=0 pids=()
  shift
  before="$(closed_events)" started="$(rig_now_ms)"
  for app in "$@"; do
    race_stream "$app" "$races" "$rig/race-$app" &
    pids+=($!)
    streams=$((streams + 1))
  done
  wait "${pids[@]}" # only the streams: the page server runs on
  for app in "$@"; do failed=$((failed + $(cat "$rig/race-$app"))); done
  local elapsed=$(( $(rig_now_ms) - started ))
  commands=$((commands + 2 * races * streams))
  lost=$((lost + failed))
  if ! settled $((before + races * streams)); then
    lost=$((lost + 1))
    echo "$name: windows left after the race ($(( $(closed_events) - before )) of $((races * streams)) closed)"
  fi
  echo "$name: $((races * streams)) launch/close rounds in $elapsed ms" \
       "($(( races * streams * 1000 / (elapsed > 0 ? elapsed : 1) )) rounds/s), $failed commands failed," \
       "PSS $(rig_pss_kib "$pid") KiB"
}
sleep 2
pss_end="$(rig_pss_kib "$pid")" private_end="$(rig_private_kib "$pid")"
cycle=race
race back-to-back "${rig_apps[0]}"
race two-streams "${rig_apps[1]}" "${rig_apps[2]}"
sleep 10
echo "PSS KiB 10 s after the races: $(rig_pss_kib "$pid") (before them $pss_end)"
pss_warm="${pss_warm:-$pss_start}" private_warm="${private_warm:-$private_start}"
[ "$(rig_launcher_pid)" = "$pid" ] || { echo "the launcher died during the soak"; lost=$((lost + 1)); }
growth=$((pss_end - pss_warm))
echo "cycles: $cycles  commands: $commands  lost: $lost  reordered: $reordered"
echo "PSS KiB: start $pss_start, after warm-up $pss_warm, end $pss_end (growth $growth KiB)"
echo "private KiB: start $private_start, after warm-up $private_warm, end $private_end" \
     "(growth $((private_end - private_warm)) KiB)"
[ "$lost" -eq 0 ] && [ "$reordered" -eq 0 ] && [ "$growth" -le 5120 ]
