#!/usr/bin/env bash
# The suite's own virtual display, for a run that has none. "start DIR" starts an X server (24-bit
# screen of 1280x1024, no TCP, a cookie only the tests hold) and leaves its name and cookie in DIR
# for on_display.sh; "stop DIR" ends the servers that starts in DIR left running, and so does a
# start before it starts one: a run stopped by a signal never stops its own. "servers DIR" lists
# their process ids. When DISPLAY is set, start does nothing and the tests use that display.
# Usage: virtual_display.sh start|stop|servers DIR
set -euo pipefail
action=$1
dir=$(realpath -m "$2")

# The servers started in this folder that still run: each was given its cookie file. A server that
# has ended but not yet been reaped has no command line.
servers() {
  local proc comm arg args
  for proc in /proc/[0-9]*; do
    read -r comm 2>/dev/null <"$proc/comm" || continue
    [ "$comm" = Xvfb ] || continue
    mapfile -d "" -t args 2>/dev/null <"$proc/cmdline" || continue
    for arg in "${args[@]}"; do
      if [ "$arg" = "$dir/Xauthority" ]; then
        echo "${proc#/proc/}"
        break
      fi
    done
  done
}

start() {
  if [ -n "${DISPLAY:-}" ]; then
    echo "the tests use the display $DISPLAY"
    return 0
  fi
  stop
  mkdir -p "$dir"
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
  local stopping running
  stopping=$(servers)
  if [ -n "$stopping" ]; then
    # shellcheck disable=SC2086 # one process id a word
    kill $stopping
    for _ in $(seq 100); do
      running=$(servers)
      [ -n "$running" ] || break
      sleep 0.1
    done
    if [ -n "$running" ]; then
      echo "Xvfb did not end: process ${running//$'\n'/, }" >&2
      return 1
    fi
    echo "virtual display stopped: Xvfb, process ${stopping//$'\n'/, }"
  fi
  rm -f "$dir/display" "$dir/number" "$dir/Xauthority"
}

case $action in
  start) start ;;
  stop) stop ;;
  servers) servers ;;
  *)
    echo "usage: $0 start|stop|servers DIR" >&2
    exit 2
    ;;
esac
