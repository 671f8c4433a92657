#!/usr/bin/env bash
# What the window manager is told about the main window, and what the system knows of the
# program's pauses. Called by the smoke test once the window has appeared.
# Usage: window_manners_check.sh WINDOW PID
set -euo pipefail
window=$1
pid=$2

fail() {
  echo "$1" >&2
  exit 1
}

# The task bar's name for the program's windows.
wm_class=$(xprop -id "$window" WM_CLASS)
[ "$wm_class" = 'WM_CLASS(STRING) = "Orvo_DownloadTool", "Orvo_DownloadTool"' ] ||
  fail "window class: $wm_class"

# A fixed dialog border: moved and closed only, no resizing, no minimise or maximise button.
motif=$(xprop -id "$window" _MOTIF_WM_HINTS)
read -r flags functions decorations _ <<<"$(echo "${motif#*= }" | tr -d ',')"
((flags & 1)) || fail "no functions in the hints: $motif"
((flags & 2)) || fail "no decorations in the hints: $motif"
# functions: 1 all (the others then excluded), 2 resize, 4 move, 8 minimise, 16 maximise, 32 close
((functions == (4 | 32))) || fail "the window manager may do more than move and close: $motif"
# decorations: 1 all, 2 border, 4 resize handles, 8 title, 16 menu, 32 minimise, 64 maximise
((decorations == (2 | 8 | 16))) || fail "decorations beyond border, title and menu: $motif"
size_hints=$(xprop -id "$window" WM_NORMAL_HINTS)
grep -q "minimum size: 573 by 312" <<<"$size_hints" || fail "minimum size: $size_hints"
grep -q "maximum size: 573 by 312" <<<"$size_hints" || fail "maximum size: $size_hints"

# Pauses end on time: the least timer slack, 1 ns.
slack=$(cat "/proc/$pid/timerslack_ns")
[ "$slack" = 1 ] || fail "timer slack: $slack ns"
