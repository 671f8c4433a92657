// Threads, the millisecond sleep and a mutual-exclusion lock.
//
// Kept from the real calls: a thread starts at once with its one parameter and ends by returning
// from its entry; closing its handle does not stop it. Sleep pauses at least the given time. Not
// kept: security attributes, stack sizes, suspended starts, waiting on handles.
#pragma once

#include <cstddef>
#include <mutex>

#include "platform/win32/handle_table.h"
#include "platform/win32/types.h"

namespace win32 {

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

// Null when no thread could be started. `threadId` (may be null) gets a number for the thread.
// Close the handle with CloseHandle.
HANDLE CreateThread(void* security, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD flags, DWORD* threadId);

void Sleep(DWORD milliseconds);

// A lock, not recursive; usable with std::lock_guard and std::unique_lock.
class CRITICAL_SECTION {
 public:
  void lock() { mutex_.lock(); }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

}  // namespace win32
