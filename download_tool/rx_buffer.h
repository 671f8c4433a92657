// The receive buffer's two rules: a sender clears it before it writes, and a wait polls it from its
// start for its reply.
#pragma once

#include <mutex>

#include "download_tool/run_state.h"
#include "platform/win32/threads.h"

inline constexpr win32::DWORD kRxPollPauseMs = 2;

// Empties the buffer (zeroes all of it). Bytes still in the port's input queue are moved in by the
// receive worker's next transfer.
void ClearRxBuffer(TRunState& run);

// One scan: tries `match` at every position i from 0 up at which `length` bytes lie within the
// RxCount received, under RxLock; `match` gets the bytes at i and returns its result (0 or more) or
// -1 for no match. The first result found, or -1.
template <class Match>
int ScanRxBuffer(TRunState& run, int length, Match match) {
  std::lock_guard lock(run.RxLock);
  for (int i = 0; i + length <= run.RxCount; ++i) {
    const int result = match(run.RxBuffer + i);
    if (result >= 0) return result;
  }
  return -1;
}

// Scans the buffer up to `polls` times, 2 ms apart, and returns the first result found; -1 once
// the polls are used up (at once when `polls` is 0 or less). The pause after a scan is taken
// without the lock.
template <class Match>
int PollRxBuffer(TRunState& run, int polls, int length, Match match) {
  for (int poll = 0; poll < polls; ++poll) {
    const int result = ScanRxBuffer(run, length, match);
    if (result >= 0) return result;
    win32::Sleep(kRxPollPauseMs);
  }
  return -1;
}
