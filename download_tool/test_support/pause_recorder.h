// Takes the pauses of the thread that made it (win32::Sleep) and records them instead: that
// thread goes on at once. Other threads still pause for real.
#pragma once

#include <mutex>
#include <vector>

#include "platform/win32/types.h"

namespace download_test {

class PauseRecorder {
 public:
  PauseRecorder();
  ~PauseRecorder();
  PauseRecorder(const PauseRecorder&) = delete;
  PauseRecorder& operator=(const PauseRecorder&) = delete;

  // The pauses asked for, in milliseconds, in order; Take() also forgets them.
  std::vector<win32::DWORD> Pauses() const;
  std::vector<win32::DWORD> Take();

 private:
  mutable std::mutex mutex_;
  std::vector<win32::DWORD> pauses_;
};

// `count` pauses of `ms` milliseconds.
std::vector<win32::DWORD> PausesOf(std::size_t count, win32::DWORD ms);
// `tail` appended to `pauses`.
void Append(std::vector<win32::DWORD>& pauses, const std::vector<win32::DWORD>& tail);

}  // namespace download_test
