// The panels loaded so far, by handle.
#pragma once

#include <FL/Fl_Double_Window.H>

#include <map>
#include <memory>

#include "platform/cvi/callbacks.h"
#include "platform/cvi/control.h"
#include "platform/cvi/panel_file.h"

namespace cvi {

struct LoadedPanel {
  PanelSpec spec;
  Fl_Double_Window* window = nullptr;  // deleted by FLTK once discarded
  PanelCallbackPtr callback = nullptr;
  std::map<int, std::unique_ptr<Control>> controls;  // by number
  std::map<int, CtrlCallbackPtr> callbacks;          // by control number
};

// Null when `handle` is no loaded panel.
LoadedPanel* FindPanel(int handle);
// Null when there is no such panel or control.
Control* FindControl(int panel, int control);

}  // namespace cvi
