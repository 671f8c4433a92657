// For tests: the device behind COMn (the pseudo-terminal its port-map entry names) reached
// through a wrapper that counts the bytes the program writes, reads and throws away, so that a
// test can tell when the line has settled, and that can make chosen opens of the port fail.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace pty {

struct LineCounts {
  std::atomic<std::size_t> written{0};  // bytes the program wrote, over every open
  std::atomic<std::size_t> read{0};     // bytes the program read
  // Bytes that waited to be read when the program flushed its input queue.
  std::atomic<std::size_t> discarded{0};
  int opens = 0;              // opens tried, from 1
  std::set<int> failedOpens;  // these opens fail, as when another program took the port
  // The bytes written up to and with the first write that the port took only in part.
  std::optional<std::size_t> writtenAtFirstShortWrite;
  // Runs after each write of the program that took bytes, on the writing thread, given how many
  // bytes wait to be read. Set it while no write of the program runs.
  std::function<void(const std::function<int()>& waiting)> afterWrite;

  // What the program has taken off the line: read or thrown away.
  std::size_t Taken() const { return read + discarded; }
};

// In force until serial::RemoveTestDevice(comNumber).
std::shared_ptr<LineCounts> InstallCountedLine(int comNumber);

}  // namespace pty
