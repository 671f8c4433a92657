// For tests: the device behind COMn (the pseudo-terminal its port-map entry names) reached
// through a wrapper that counts the bytes the program writes and reads, so that a test can tell
// when the line has settled, and that can make chosen opens of the port fail.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace updater_test {

struct LineCounts {
  std::size_t written = 0;    // bytes the program wrote, over every open
  std::size_t read = 0;       // bytes the program read
  int opens = 0;              // opens tried, from 1
  std::set<int> failedOpens;  // these opens fail, as when another program took the port
  // The bytes written up to and with the first write that the port took only in part.
  std::optional<std::size_t> writtenAtFirstShortWrite;
  // Runs after each write of the program that took bytes, given how many bytes wait to be read.
  std::function<void(const std::function<int()>& waiting)> afterWrite;
};

// In force until serial::RemoveTestDevice(comNumber). The counts are the program's thread's.
std::shared_ptr<LineCounts> InstallCountedLine(int comNumber);

}  // namespace updater_test
