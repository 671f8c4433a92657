/*
 * Shows each failure text in a Win32 message box with a null owner, the title Error and an OK
 * button.
 */
#include "download_tool/error_box.h"

#include "platform/win32/message_box.h"

void ShowErrorBox(const char* text) {
  win32::MessageBoxA(nullptr, text, "Error", win32::MB_OK);
}
