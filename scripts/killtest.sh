#!/usr/bin/env bash
# Kill test: kill -9 of the launcher at random moments while applications load and navigate,
# with the guard running, and count how often the guard brought back the same application at
# the same page, and how long that took.
#
#   bash scripts/killtest.sh [KILLS]      default 100
#
# Before each kill every window is closed and one application is launched at a page that moves on to the next one every
# 0.3 s; the kill comes 0 to 2 s later. The checkpoint read right after the kill names what must
# come back: restored means that application answers "running-app" from the new launcher and
# its page reached the page server again after the kill, within 60 s. The guard's crash-loop
# limit is raised for the run (YVK_GUARD_DEATH_LIMIT), or the third quick death would rightly
# end the restores. Exit status 1 unless every kill was restored.
set -uo pipefail
source "$(dirname "$0")/launcher-rig.sh"
kills="${1:-100}"
rig_build >/dev/null || exit 1
export YVK_GUARD_DEATH_LIMIT=1000 YVK_GUARD_DEATH_WINDOW_SECONDS=1
trap rig_stop EXIT
rig_start_pages /nav/1.html
rig_start_launcher "${rig_apps[0]}" || exit 1
checkpoint="$YVK_DEVICE_ROOT/dev/shm/YVKLauncher.checkpoint"

restored=0 times=()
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
  if [ -n "$expected" ] && at="$(rig_wait_request "$expected_path" "$killed_at" 60)"; then
    for _ in $(seq 600); do
      if [ "$(rig_launcher_pid)" != "$pid" ] \
         && [ "$(yvkctl --timeout 10 running-app 2>/dev/null)" = "$expected_app" ]; then
        ok=1
        break
      fi
      sleep 0.1
    done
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
sorted="$(printf '%s\n' "${times[@]:-0}" | sort -n)"
echo "restored: $restored/$kills  time ms: min $(echo "$sorted" | head -n1)" \
     "median $(echo "$sorted" | sed -n "$(( (restored + 1) / 2 ))p")  max $(echo "$sorted" | tail -n1)"
[ "$restored" -eq "$kills" ]
