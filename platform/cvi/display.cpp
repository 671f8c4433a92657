#include "platform/cvi/display.h"

#include <FL/Fl.H>
#include <FL/x.H>

namespace cvi {

bool OpenDisplay() {
  if (fl_display != nullptr) return true;
  // FLTK's own open ends the process when there is no display; open it here instead.
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  fl_open_display(display);
  return true;
}

}  // namespace cvi
