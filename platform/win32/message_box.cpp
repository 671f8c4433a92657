/*
 * Forwards text and caption to the window box, with null shown as empty, and always returns IDOK.
 */
#include "platform/win32/message_box.h"

#include "platform/gui/message_box.h"

namespace win32 {

int MessageBoxA(HWND /*owner*/, const char* text, const char* caption, UINT /*type*/) {
  gui::ShowMessageBox(text != nullptr ? text : "", caption != nullptr ? caption : "");
  return IDOK;
}

}  // namespace win32
