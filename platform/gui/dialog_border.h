// A window with a fixed dialog border, as window managers read it from the window's hints.
#pragma once

#include <FL/Fl_Window.H>

namespace gui {

// Tells the window manager that `window` (shown, and of a fixed size through size_range) may be
// moved and closed only: no resizing, no minimise or maximise button. Call it after every show():
// FLTK writes its own hints, which keep minimise, when it creates the X window.
void KeepDialogBorder(Fl_Window& window);

}  // namespace gui
