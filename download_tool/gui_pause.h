// A pause of the GUI thread inside a handler that lets other threads use the window library
// meanwhile.
#pragma once

#include "platform/win32/types.h"

// Sleeps `milliseconds` with the window library's lock released when this thread holds it.
void PauseGuiThread(win32::DWORD milliseconds);
