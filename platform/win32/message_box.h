// The modal message box. Callable from any thread; the caller blocks until the box is closed.
#pragma once

#include "platform/win32/types.h"

namespace win32 {

inline constexpr UINT MB_OK = 0;
inline constexpr int IDOK = 1;

// `owner` and `type` are ignored: the box has no owner window and one OK button. Returns IDOK.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace win32
