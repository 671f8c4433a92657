#include "download_tool/test_support/own_pauses.h"

#include <chrono>
#include <thread>
#include <utility>

#include "platform/win32/threads_test_seam.h"

namespace download_test {

// Installs a sleep hook that sends the installing thread's pauses to `hook`; every other thread
// sleeps for real.
void TakeThisThreadsPauses(std::function<void(win32::DWORD milliseconds)> hook) {
  win32::SetSleepHook(
      [hook = std::move(hook), owner = std::this_thread::get_id()](win32::DWORD milliseconds) {
        if (std::this_thread::get_id() == owner) {
          hook(milliseconds);
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        }
      });
}

}  // namespace download_test
