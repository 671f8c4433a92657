// For tests: the widgets behind a loaded panel, to look at them and to send them events.
#pragma once

#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>

namespace cvi {

// Null when `panel` is no loaded panel, or it has no such control.
Fl_Window* PanelWindow(int panel);
Fl_Widget* ControlWidget(int panel, int control);

// Whether the window of the loaded `panel` is shown.
inline bool PanelShown(int panel) {
  return PanelWindow(panel)->shown();
}

}  // namespace cvi
