/*
 * Keeps the handle table: a map from handle numbers to shared objects, guarded by one mutex.
 * Numbers start at 4 and grow by 4, so a closed handle's number is not handed out again.
 */
#include "platform/win32/handle_table.h"

#include <map>
#include <mutex>

namespace win32 {
namespace {

std::mutex tableMutex;
std::map<uintptr_t, std::shared_ptr<KernelObject>> table;
uintptr_t nextHandle = 4;

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  std::lock_guard lock(tableMutex);
  const uintptr_t number = nextHandle;
  nextHandle += 4;
  table.emplace(number, std::move(object));
  return reinterpret_cast<HANDLE>(number);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
  std::lock_guard lock(tableMutex);
  const auto found = table.find(reinterpret_cast<uintptr_t>(handle));
  return found == table.end() ? nullptr : found->second;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> closing;
  {
    std::lock_guard lock(tableMutex);
    const auto found = table.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.end()) return FALSE;
    // The object is moved out and released only after the lock is dropped. A destructor that
    // closes a device therefore does not run under tableMutex.
    closing = std::move(found->second);
    table.erase(found);
  }
  return TRUE;
}

}  // namespace win32
