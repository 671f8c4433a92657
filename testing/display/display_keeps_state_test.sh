#!/usr/bin/env bash
# The display keeps what a client left on it after that client has gone: a server that resets when
# its last client leaves would, in that moment, refuse the next test that connects.
set -euo pipefail
name=ORVO_LEFT_BY_$$
xprop -root -f "$name" 8s -set "$name" kept
sleep 1  # a reset follows the last client's leaving at once
xprop -root "$name" | grep -q '"kept"' || {
  echo "the display reset after its last client left" >&2
  exit 1
}
xprop -root -remove "$name"
