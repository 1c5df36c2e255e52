#!/usr/bin/env bash
# Kill test: the launcher under its guard, ended three ways, with how often and how fast the
# viewer got back what the guard should give.
#
#   bash scripts/killtest.sh [KILLS [HANGS [MEMORY_KILLS]]]      default 100 10 10
#
# Kills: kill -9 at random moments while applications load and navigate. Before each kill every
# window is closed and one application is launched at a page that moves on to the next one
# every 0.3 s; the kill comes 0 to 2 s later. The checkpoint read right after the kill names
# what must come back: restored means that application answers "running-app" from the new
# launcher and its page reached the page server again after the kill, within 60 s. The guard's
# crash-loop limit and restore probation are lifted for these rounds (YVK_GUARD_DEATH_LIMIT,
# YVK_GUARD_RESTORE_PROBATION_SECONDS), or a quick second death would rightly end the restores.
#
# Hangs: an application whose page never gives the main thread back (/hang/N.html), with the
# engine's own cut off (YVK_SCRIPT_TIME_LIMIT_MS=0) so that only the guard can end it, and a
# hang time of 3 s. Recovered means: two deaths recorded as "hang" with that application (the
# hang, and the same again after its one restore), then the launcher on its own application
# (the portal of this rig, the first application), within 60 s of the launch.
#
# Memory kills: kill -9 as the kernel's out-of-memory killer would, while the guard takes memory
# for low (YVK_GUARD_LOW_MEMORY_MB at its maximum: a real memory kill would take the machine
# down with it); once the application is back, kill -9 again. Recovered means: two deaths
# recorded as "memory kill" with that application, then the launcher on its own application,
# within 60 s of the first kill.
#
# Exit status 1 unless every round came out as it should.
set -uo pipefail
source "$(dirname "$0")/launcher-rig.sh"
kills="${1:-100}" hangs="${2:-10}" memory_kills="${3:-10}"
rig_build >/dev/null || exit 1
trap rig_stop EXIT
rig_start_pages /nav/1.html
checkpoint="$YVK_DEVICE_ROOT/dev/shm/YVKLauncher.checkpoint"
home="${rig_apps[0]}"
failures=0

# "min M median D max X" of the numbers on standard input.
summary() {
  local sorted count
  sorted="$(sort -n)"
  count="$(echo "$sorted" | grep -c .)"
  [ "$count" -eq 0 ] && { echo "none"; return; }
  echo "min $(echo "$sorted" | head -n1) median $(echo "$sorted" | sed -n "$(( (count + 1) / 2 ))p")" \
       "max $(echo "$sorted" | tail -n1)"
}

# One of the applications, not the launcher's own.
any_app_but_home() {
  echo "${rig_apps[$((1 + RANDOM % (${#rig_apps[@]} - 1)))]}"
}

# The guard's settings for a round of deaths: no crash loop, restores as the guard makes them.
export_restore_once_settings() {
  export YVK_GUARD_DEATH_LIMIT=1000 YVK_GUARD_DEATH_WINDOW_SECONDS=1 YVK_GUARD_RESTORE_PROBATION_SECONDS=60
}

deaths_count() {
  yvkctl deaths 2>/dev/null | grep -c .
}

# True when a launcher other than PID runs APP.
new_launcher_runs() {
  [ "$(rig_launcher_pid)" != "$1" ] && [ "$(yvkctl --timeout 10 running-app 2>/dev/null)" = "$2" ]
}

# True when DEATHS deaths are recorded and a launcher other than PID is on its own application.
on_portal_after() {
  [ "$(deaths_count)" -ge "$1" ] && new_launcher_runs "$2" "$home"
}

# Waits up to 60 s for the launcher on its own application with DEATHS deaths recorded; true then.
wait_for_portal_after() {
  wait_until 60 on_portal_after "$1" "$2"
}

# The last two deaths are CAUSE with APP.
last_two_deaths_are() {
  local cause="$1" app="$2"
  [ "$(yvkctl deaths | tail -n2 | awk -F'\t' -v c="$cause" -v a="$app" '$2 == c && $3 == a' | wc -l)" -eq 2 ]
}

kill_rounds() {
  export YVK_GUARD_DEATH_LIMIT=1000 YVK_GUARD_DEATH_WINDOW_SECONDS=1 YVK_GUARD_RESTORE_PROBATION_SECONDS=0
  rig_start_launcher "$home" || exit 1
  local restored=0 times=() kill_number app pid killed_at expected expected_app expected_path ok took
  for kill_number in $(seq "$kills"); do
    app="${rig_apps[$((RANDOM % ${#rig_apps[@]}))]}"
    # One application at a time: every window that navigates rewrites the checkpoint.
    yvkctl --timeout 60 exit-all >/dev/null 2>&1
    yvkctl --timeout 30 launch "$app" "$base/nav/$((kill_number * 1000)).html" >/dev/null 2>&1 \
      || echo "kill $kill_number: the launch of $app was refused"
    sleep "$((RANDOM % 2)).$((RANDOM % 10))"
    pid="$(rig_launcher_pid)"
    kill -9 "$pid"
    killed_at="$(rig_now_ms)"
    expected="$(cat "$checkpoint" 2>/dev/null)"
    expected_app="${expected%%^*}"
    expected_path="/${expected#*^http://*/}"
    ok=0
    if [ -n "$expected" ] && rig_wait_request "$expected_path" "$killed_at" 60 >/dev/null; then
      wait_until 60 new_launcher_runs "$pid" "$expected_app" && ok=1
    fi
    took=$(( $(rig_now_ms) - killed_at ))
    if [ "$ok" -eq 1 ]; then
      restored=$((restored + 1))
      times+=("$took")
    else
      echo "kill $kill_number: '$expected' did not come back (running: '$(yvkctl --timeout 10 running-app 2>/dev/null)')"
    fi
    echo "kill $kill_number: pid $pid, checkpoint '$expected', $([ "$ok" -eq 1 ] && echo "restored in $took ms" || echo FAILED)"
  done
  echo "kills restored: $restored/$kills  time ms: $(printf '%s\n' "${times[@]}" | summary)"
  failures=$((failures + kills - restored))
  rig_stop_launcher
}

hang_rounds() {
  export_restore_once_settings
  export YVK_GUARD_HANG_SECONDS=3 YVK_SCRIPT_TIME_LIMIT_MS=0
  rig_start_launcher "$home" || exit 1
  local recovered=0 times=() round app pid deaths started ok took
  for round in $(seq "$hangs"); do
    app="$(any_app_but_home)"
    yvkctl --timeout 60 exit-all >/dev/null 2>&1
    deaths="$(deaths_count)"
    pid="$(rig_launcher_pid)"
    started="$(rig_now_ms)"
    yvkctl --timeout 30 launch "$app" "$base/hang/$round.html" >/dev/null 2>&1
    ok=0
    wait_for_portal_after "$((deaths + 2))" "$pid" && last_two_deaths_are hang "$app" && ok=1
    took=$(( $(rig_now_ms) - started ))
    if [ "$ok" -eq 1 ]; then
      recovered=$((recovered + 1))
      times+=("$took")
    fi
    echo "hang $round: $app, $([ "$ok" -eq 1 ] && echo "on the portal after two hangs in $took ms" || echo FAILED)"
  done
  echo "hangs recovered: $recovered/$hangs  launch to portal ms: $(printf '%s\n' "${times[@]}" | summary)"
  failures=$((failures + hangs - recovered))
  unset YVK_GUARD_HANG_SECONDS YVK_SCRIPT_TIME_LIMIT_MS
  rig_stop_launcher
}

memory_kill_rounds() {
  export_restore_once_settings
  export YVK_GUARD_LOW_MEMORY_MB=1048576
  rig_start_launcher "$home" || exit 1
  local recovered=0 times=() round app pid deaths killed_at ok took
  for round in $(seq "$memory_kills"); do
    app="$(any_app_but_home)"
    yvkctl --timeout 60 exit-all >/dev/null 2>&1
    deaths="$(deaths_count)"
    yvkctl --timeout 30 launch "$app" "$base/page/memory-$round.html" >/dev/null 2>&1
    sleep 1
    pid="$(rig_launcher_pid)"
    kill -9 "$pid"
    killed_at="$(rig_now_ms)"
    ok=0
    # Its one restore, then the same again.
    wait_until 60 new_launcher_runs "$pid" "$app" && ok=1
    if [ "$ok" -eq 1 ]; then
      pid="$(rig_launcher_pid)"
      kill -9 "$pid"
      ok=0
      wait_for_portal_after "$((deaths + 2))" "$pid" && last_two_deaths_are "memory kill" "$app" && ok=1
    fi
    took=$(( $(rig_now_ms) - killed_at ))
    if [ "$ok" -eq 1 ]; then
      recovered=$((recovered + 1))
      times+=("$took")
    fi
    echo "memory kill $round: $app, $([ "$ok" -eq 1 ] && echo "restored once, then on the portal, in $took ms" || echo FAILED)"
  done
  echo "memory kills recovered: $recovered/$memory_kills  first kill to portal ms: $(printf '%s\n' "${times[@]}" | summary)"
  failures=$((failures + memory_kills - recovered))
  unset YVK_GUARD_LOW_MEMORY_MB
  rig_stop_launcher
}

[ "$kills" -gt 0 ] && kill_rounds
[ "$hangs" -gt 0 ] && hang_rounds
[ "$memory_kills" -gt 0 ] && memory_kill_rounds
[ "$failures" -eq 0 ]
