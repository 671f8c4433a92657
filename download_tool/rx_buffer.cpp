/*
 * Clears the buffer under RxLock, so a transfer or scan never sees a half-cleared buffer.
 */
#include "download_tool/rx_buffer.h"

#include <algorithm>

void ClearRxBuffer(TRunState& run) {
  std::lock_guard lock(run.RxLock);
  std::fill(std::begin(run.RxBuffer), std::end(run.RxBuffer), uint8_t{0});
  run.RxCount = 0;
  run.RxWritePtr = run.RxBuffer;
}
