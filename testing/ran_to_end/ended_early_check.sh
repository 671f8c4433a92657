#!/usr/bin/env bash
# The cases of ended_early_test fail under CTest only because their process ended early or with a
# failing status: run alone, GoogleTest reports no failure in them. Through ran_to_end.sh, the case
# that exits with status 0 is told apart, and the report after the last case keeps its status.
# Usage: ended_early_check.sh PROGRAM RAN_TO_END
set -euo pipefail
program=$1
ran_to_end=$2

fail() {
  echo "$*" >&2
  exit 1
}

# run_case CASE [LAUNCHER]: the case's output in $output and its exit status in $status.
run_case() {
  status=0
  output=$("${@:2}" "$program" --gtest_filter="EndedEarly.$1" 2>&1) || status=$?
}

run_case ExitWithStatusZeroInTheMiddleOfACase
[ "$status" -eq 0 ] || fail "the case that exits early ended with status $status"$'\n'"$output"
grep -qF '[ RUN      ] EndedEarly.ExitWithStatusZeroInTheMiddleOfACase' <<<"$output" ||
  fail "the case that exits early did not start"$'\n'"$output"
! grep -qF -e '[       OK ]' -e 'Failure' <<<"$output" ||
  fail "the case that exits early did not end in its middle"$'\n'"$output"

run_case ExitWithStatusZeroInTheMiddleOfACase "$ran_to_end"
[ "$status" -ne 0 ] || fail "ran_to_end.sh let a case that exits early pass"
grep -qF 'ended before its cases had ended (exit status 0)' <<<"$output" ||
  fail "ran_to_end.sh failed the case that exits early for another reason"$'\n'"$output"

run_case ReportAfterTheLastCase
[ "$status" -eq 23 ] || fail "the case with a report at exit ended with status $status"
grep -qF '[  PASSED  ] 1 test.' <<<"$output" ||
  fail "the case with a report at exit did not pass first"$'\n'"$output"

run_case ReportAfterTheLastCase "$ran_to_end"
[ "$status" -eq 23 ] || fail "ran_to_end.sh turned the status 23 of a report at exit into $status"
