#include "download_tool/gui_pause.h"

#include <FL/Fl.H>

#include "platform/gui/gui_thread.h"
#include "platform/win32/threads.h"

void PauseGuiThread(win32::DWORD milliseconds) {
  // The GUI thread holds FLTK's lock from the moment it became the GUI thread.
  if (!gui::OnGuiThread()) {
    win32::Sleep(milliseconds);
    return;
  }
  Fl::unlock();
  win32::Sleep(milliseconds);
  Fl::lock();
}
