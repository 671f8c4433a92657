#include "platform/win32/threads.h"

#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

namespace win32 {
namespace {

struct ThreadObject : KernelObject {};

std::atomic<DWORD> nextThreadId{1};

}  // namespace

HANDLE CreateThread(void* /*security*/, std::size_t /*stackSize*/, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD /*flags*/, DWORD* threadId) {
  if (start == nullptr) return nullptr;
  try {
    std::thread(start, parameter).detach();
  } catch (const std::system_error&) {
    return nullptr;
  }
  if (threadId != nullptr) *threadId = nextThreadId++;
  return AddHandle(std::make_shared<ThreadObject>());
}

void Sleep(DWORD milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace win32
