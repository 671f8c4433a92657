#!/bin/sh
# Runs a test on the display that virtual_display.sh started in DIR, unless the test has a display
# of its own (DISPLAY set when ctest ran).
# Usage: on_display.sh DIR COMMAND [ARGUMENTS...]
dir=$1
shift
if [ -z "${DISPLAY:-}" ] && [ -f "$dir/display" ]; then
  DISPLAY=$(cat "$dir/display")
  XAUTHORITY=$dir/Xauthority
  export DISPLAY XAUTHORITY
fi
exec "$@"
