#!/usr/bin/env bash
# A start first stops the server that an earlier start in the same folder left, even one whose shell
# was killed as soon as its server ran: after the second start exactly one server runs there, the
# one the folder names, and a stop leaves none. Its own folder DIR, and a display of its own
# whatever DISPLAY says.
# Usage: virtual_display_restart_test.sh DIR
set -euo pipefail
script=$(dirname "$0")/virtual_display.sh
dir=$1
unset DISPLAY
trap '"$script" stop "$dir" >/dev/null' EXIT

fail() {
  echo "$*" >&2
  exit 1
}

"$script" start "$dir" >/dev/null &
shell=$!
first=""
for _ in $(seq 600); do
  first=$("$script" servers "$dir")
  [ -z "$first" ] || break
  sleep 0.01
done
kill -KILL "$shell" 2>/dev/null || true
wait "$shell" 2>/dev/null || true
[ -n "$first" ] || fail "the first start started no server"

"$script" start "$dir"
running=$("$script" servers "$dir")
[ "$(wc -l <<<"$running")" -eq 1 ] || fail "servers after the second start:"$'\n'"$running"
[ "$running" != "$first" ] || fail "the second start kept the first start's server"
DISPLAY=$(cat "$dir/display") XAUTHORITY=$dir/Xauthority xprop -root >/dev/null ||
  fail "the server that runs is not the display that the folder names"

"$script" stop "$dir"
running=$("$script" servers "$dir")
[ -z "$running" ] || fail "servers after the stop:"$'\n'"$running"
