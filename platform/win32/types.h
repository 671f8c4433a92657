// Basic types of the Windows services the main program uses.
#pragma once

#include <cstdint>

namespace win32 {

using BOOL = int;
using BYTE = uint8_t;
using DWORD = uint32_t;
using UINT = unsigned int;

inline constexpr BOOL FALSE = 0;
inline constexpr BOOL TRUE = 1;

// An opaque handle to a port or a thread; it is only ever compared and passed back.
using HANDLE = void*;
using HWND = void*;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t{0});

}  // namespace win32
