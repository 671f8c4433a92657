// The objects behind handles. A handle is a number, never a pointer, so a stale or made-up handle
// finds nothing instead of freed memory; a lookup keeps its object alive while the caller uses it.
#pragma once

#include <memory>

#include "platform/win32/types.h"

namespace win32 {

struct KernelObject {
  virtual ~KernelObject() = default;
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookUpHandle(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

// Closes a port or a thread handle (the thread runs on). FALSE for a handle that is not open.
BOOL CloseHandle(HANDLE handle);

}  // namespace win32
