#!/usr/bin/env bash
# The suite's own virtual display, for a run that has none. "start DIR" starts an X server (24-bit
# screen of 1280x1024, no TCP, a cookie only the tests hold) and leaves its name, cookie and
# process id in DIR for on_display.sh; "stop DIR" ends the server that start left there. When
# DISPLAY is set, start does nothing and the tests use that display.
# Usage: virtual_display.sh start|stop DIR
set -euo pipefail
action=$1
dir=$2

# The server this folder's start left running, if it still runs.
server_pid() {
  local pid
  pid=$(cat "$dir/server.pid" 2>/dev/null) || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = Xvfb ] && echo "$pid"
}

start() {
  if [ -n "${DISPLAY:-}" ]; then
    echo "the tests use the display $DISPLAY"
    return 0
  fi
  mkdir -p "$dir"
  rm -f "$dir/display" "$dir/number" "$dir/server.pid" "$dir/Xauthority"
  # A wildcard entry: it holds for whichever display number the server takes.
  touch "$dir/Xauthority"
  echo "ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 $(mcookie)" |
    xauth -q -f "$dir/Xauthority" nmerge -
  : >"$dir/number"
  # -displayfd: the server takes a free display number itself and writes it once it accepts
  # clients. -noreset: by default it resets whenever its last client leaves, and refuses a test that
  # connects meanwhile; cases come and go all through a run.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp -auth "$dir/Xauthority" \
    </dev/null >"$dir/Xvfb.log" 2>&1 3>"$dir/number" &
  local pid=$!
  echo "$pid" >"$dir/server.pid"
  local number=""
  for _ in $(seq 600); do
    read -r number <"$dir/number" || true
    if [ -n "$number" ]; then
      echo ":$number" >"$dir/display"
      echo "virtual display :$number (Xvfb, process $pid)"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "Xvfb ended before it took clients:" >&2
      cat "$dir/Xvfb.log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "Xvfb took no clients within 60 s" >&2
  kill "$pid"
  return 1
}

stop() {
  local pid
  if pid=$(server_pid); then
    kill "$pid"
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      echo "Xvfb (process $pid) did not end" >&2
      return 1
    fi
    echo "virtual display $(cat "$dir/display" 2>/dev/null) stopped"
  fi
  rm -f "$dir/display" "$dir/number" "$dir/server.pid" "$dir/Xauthority"
}

case $action in
  start) start ;;
  stop) stop ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
