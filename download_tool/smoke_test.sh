#!/usr/bin/env bash
# Starts the program, waits for its window by caption, saves a screenshot of it, closes it and
# requires the program to end with exit code 0.
# Usage: smoke_test.sh PROGRAM SCREENSHOT
set -euo pipefail
program=$1
screenshot=$2
caption="Orvo Download Tool Ver3.00"

"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 100); do
  window=$(xdotool search --name "^${caption}\$" 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the program ended before its window appeared" >&2; exit 1; }
  sleep 0.1
done
[ -n "$window" ] || { echo "no window titled \"$caption\"" >&2; exit 1; }

sleep 0.5  # let it draw
mkdir -p "$(dirname "$screenshot")"
import -window "$window" "$screenshot"
xdotool windowclose "$window"

status=0
wait "$pid" || status=$?
trap - EXIT
if [ "$status" -ne 0 ]; then
  echo "the program ended with exit code $status" >&2
  exit 1
fi
