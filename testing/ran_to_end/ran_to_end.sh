#!/bin/sh
# Runs a test program and fails it when it ended before its cases had ended, even with exit status 0:
# GoogleTest creates the file that TEST_PREMATURE_EXIT_FILE names as it starts its cases and removes
# it once they have all ended, so a file left behind tells that the process ended on the way (code
# under test that exits). A failing exit status fails as ever: a sanitizer's report once the last
# case has ended among them.
# Usage: ran_to_end.sh PROGRAM [ARGUMENTS...]
running=$(mktemp -d) || exit 1
TEST_PREMATURE_EXIT_FILE=$running/cases_running
export TEST_PREMATURE_EXIT_FILE
"$@"
status=$?
if [ -e "$TEST_PREMATURE_EXIT_FILE" ]; then
  echo "$1 ended before its cases had ended (exit status $status)" >&2
  [ "$status" -ne 0 ] || status=1
fi
rm -rf "$running"
exit "$status"
