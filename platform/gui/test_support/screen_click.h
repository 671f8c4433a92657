// For tests under a display: a click as the user makes it, through the X server, so that the
// window library delivers it (or holds it back) as it would a real one.
#pragma once

#include <FL/Fl_Widget.H>

namespace gui {

// Moves the pointer to the middle of `widget`, which must be shown, and presses and releases the
// left button there. The click arrives at the next event pass. False when it could not be sent.
bool ClickOnScreen(Fl_Widget& widget);

// Moves the display's pointer to the screen's far corner, away from where a test's windows open:
// a menu or list under the pointer follows it.
void ParkPointer();

}  // namespace gui
