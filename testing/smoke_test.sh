#!/usr/bin/env bash
# Starts a program, waits for its window by caption, saves a screenshot of it, closes it and
# requires the program to end with exit code 0. It closes the window through its close box, or,
# given a point inside the window, with a click there (a Quit button). A check script, when
# given, is run with the window's id and the program's process id once the window has appeared;
# its failure fails the test.
# Usage: smoke_test.sh [--check SCRIPT] PROGRAM CAPTION SCREENSHOT [X Y]
set -euo pipefail
check=""
if [ "${1:-}" = --check ]; then
  check=$2
  shift 2
fi
program=$1
caption=$2
screenshot=$3

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 150); do
  # The window of this process: other instances may share the display.
  window=$(xdotool search --all --pid "$pid" --name "^${caption}\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window appeared" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled \"$caption\"" >&2; exit 1; }

[ -z "$check" ] || "$check" "$window" "$pid"

sleep 0.5  # let it draw
mkdir -p "$(dirname "$screenshot")"
import -window "$window" "$screenshot"
if [ $# -ge 5 ]; then
  # Sent to the window itself, so that no other window of a shared display can take the click.
  xdotool mousemove --window "$window" "$4" "$5" click --window "$window" 1
else
  xdotool windowclose "$window"
fi

for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "the program did not end once its window was closed" >&2
  exit 1
fi
status=0
wait "$pid" || status=$?
trap - EXIT
if [ "$status" -ne 0 ]; then
  echo "the program ended with exit code $status" >&2
  exit 1
fi
