# Sourced by the scripts: waiting for something, with a time limit.

# wait_until <seconds> <command...>: runs the command every 0.1 s until it succeeds; status 1 once
# the seconds have passed without. The limit is time, not tries: a slow command counts against it.
wait_until() {
  local seconds="$1" deadline
  shift
  deadline=$(( $(date +%s%3N) + seconds * 1000 ))
  until "$@"; do
    [ "$(date +%s%3N)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
