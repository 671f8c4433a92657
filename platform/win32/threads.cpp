/*
 * Starts detached threads and pauses the caller; for each, a test hook can take over. Both hooks
 * share one mutex and are copied out before use, so a hook runs without the lock held. A thread
 * handle is an empty table object; closing it does not touch the thread.
 */
#include "platform/win32/threads.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/win32/threads_test_seam.h"

namespace win32 {
namespace {

struct ThreadObject : KernelObject {};

std::atomic<DWORD> nextThreadId{1};

std::mutex hookMutex;
SleepHook sleepHook;
ThreadCreationHook creationHook;

template <class Hook>
Hook Installed(const Hook& hook) {
  std::lock_guard lock(hookMutex);
  return hook;
}

}  // namespace

void SetSleepHook(SleepHook hook) {
  std::lock_guard lock(hookMutex);
  sleepHook = std::move(hook);
}

void SetThreadCreationHook(ThreadCreationHook hook) {
  std::lock_guard lock(hookMutex);
  creationHook = std::move(hook);
}

HANDLE CreateThread(void* /*security*/, std::size_t /*stackSize*/, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD /*flags*/, DWORD* threadId) {
  if (start == nullptr) return nullptr;
  // Asked before anything starts, so a refused creation runs no code and files no handle.
  if (const ThreadCreationHook refuse = Installed(creationHook); refuse && refuse(start)) {
    return nullptr;
  }
  try {
    std::thread(start, parameter).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  // Ids start at 1 and are set only once the thread has started.
  if (threadId != nullptr) *threadId = nextThreadId++;
  return AddHandle(std::make_shared<ThreadObject>());
}

void Sleep(DWORD milliseconds) {
  if (const SleepHook hook = Installed(sleepHook)) {
    hook(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace win32
