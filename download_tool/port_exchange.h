// One exchange on the port (clear, write, wait), exclusive through ExchangeLock. A short write's
// message waits until the exchange has released the lock, so no box is ever up while it is held.
#pragma once

#include <cstdint>
#include <mutex>

#include "download_tool/run_state.h"

class TPortExchange {
 public:
  explicit TPortExchange(TRunState& run);
  // Releases ExchangeLock, then shows "Not Write Correctly !!" when a write came up short.
  ~TPortExchange();
  TPortExchange(const TPortExchange&) = delete;
  TPortExchange& operator=(const TPortExchange&) = delete;

  // Writes with repeated synchronous writes, each offering the bytes not yet written, until all
  // are out, a write fails or a write writes nothing. Returns the number written.
  int ComWrite(const uint8_t* data, int count);

 private:
  TRunState& run_;
  std::unique_lock<win32::CRITICAL_SECTION> lock_;
  bool shortWrite_ = false;
};
