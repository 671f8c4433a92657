// For tests: waiting until what the far end of a port's line sent waits at the port. The line
// hands it on in its own time, however soon the far end wrote it.
#pragma once

#include <chrono>
#include <thread>

#include "platform/cvi/rs232.h"

namespace cvi {

// Whether at least `count` characters came to wait at `port` within five seconds.
inline bool CharactersWaiting(int port, int count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (GetInQLen(port) < count && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return GetInQLen(port) >= count;
}

}  // namespace cvi
