#!/usr/bin/env bash
# The virtual display keeps what a client left on it after that client has gone: a server that
# resets when its last client leaves would, in that moment, refuse the next test that connects. A
# display of its own in DIR, whatever DISPLAY says, so that the client here is its only one.
# Usage: display_keeps_state_test.sh DIR
set -euo pipefail
script=$(dirname "$0")/virtual_display.sh
dir=$1
unset DISPLAY
trap '"$script" stop "$dir" >/dev/null' EXIT
"$script" start "$dir" >/dev/null
DISPLAY=$(cat "$dir/display")
XAUTHORITY=$dir/Xauthority
export DISPLAY XAUTHORITY

xprop -root -f ORVO_LEFT_BY_A_CLIENT 8s -set ORVO_LEFT_BY_A_CLIENT kept
sleep 1  # a reset follows the last client's leaving at once
xprop -root ORVO_LEFT_BY_A_CLIENT | grep -q '"kept"' || {
  echo "the display reset after its last client left" >&2
  exit 1
}
