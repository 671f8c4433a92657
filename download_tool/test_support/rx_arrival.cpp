#include "download_tool/test_support/rx_arrival.h"

#include <mutex>

namespace download_test {

// Returns true once every sent byte has been read, once no worker runs, or once the buffer is full
// so the worker can add nothing more.
bool InRxBuffer(TRunState& run, std::size_t read, std::size_t sent) {
  if (read >= sent || !run.ReceiveThreadRunning) return true;
  std::lock_guard lock(run.RxLock);
  return run.RxCount == kRxBufferSize;
}

}  // namespace download_test
