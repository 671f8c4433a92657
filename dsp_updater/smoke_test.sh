#!/usr/bin/env bash
# The smoke test of Orvo DSP FW Download: its main panel by caption, closed with Quit, at the
# centre the panel file gives that button.
# Usage: smoke_test.sh PROGRAM SCREENSHOT
set -euo pipefail
program=$1
panels="$(dirname "$program")/MainPL.uir"
read -r quit_x quit_y < <(awk '
  $1 == "control" || $1 == "panel" { inside = ($3 == "MAIN_BTN_QUIT") }
  inside && $1 == "position" { x = $2; y = $3 }
  inside && $1 == "size" { w = $2; h = $3 }
  END { print int(x + w / 2), int(y + h / 2) }' "$panels")
exec "$(dirname "$0")/../testing/smoke_test.sh" "$program" "Orvo DSP FW Download" "$2" \
  "$quit_x" "$quit_y"
