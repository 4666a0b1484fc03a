# Waiting on a program that a test runs in the background: for its window,
# and for its end. Source it; each wait polls every 0.1 s for up to 10 s.

# await_window PID FINDER...  Runs FINDER (a command that prints window ids)
# until it prints one; fails if PID ends first or nothing comes. Sets window.
await_window() {
  local pid=$1
  shift
  window=""
  for _ in $(seq 100); do
    window=$("$@" 2>/dev/null | head -n 1)
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# await_end PID [CHECK...]  Waits for PID to end, running CHECK (if given)
# meanwhile; fails, killing PID, if it does not end or CHECK fails. Sets
# status to its exit status.
await_end() {
  local pid=$1
  shift
  status=""
  for _ in $(seq 100); do
    if [ $# -gt 0 ] && ! "$@"; then
      kill -9 "$pid" 2>/dev/null
      return 1
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"
    return 1
  fi
  wait "$pid"
  status=$?
}
