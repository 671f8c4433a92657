// The program's callbacks, which the panel file names, and the one table in which the program
// lists them for the engine.
#pragma once

#include <span>

namespace cvi {

// Events a callback receives.
inline constexpr int EVENT_COMMIT = 1;       // a button pressed, a toggle or a selector changed
inline constexpr int EVENT_RIGHT_CLICK = 5;  // on a control
inline constexpr int EVENT_CLOSE = 11;       // the close box of a panel

// A control callback receives the panel's handle, the control's number, the event, the callback
// data (always null here) and two event data words (for a right click the mouse position inside
// the panel, top then left; 0 otherwise). A panel callback receives the same without the control.
// The engine ignores the result and goes on with the event.
using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData,
                                int eventData1, int eventData2);
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1,
                                 int eventData2);

struct ProgramCallback {
  constexpr ProgramCallback(const char* callbackName, CtrlCallbackPtr function)
      : name(callbackName), control(function) {}
  constexpr ProgramCallback(const char* callbackName, PanelCallbackPtr function)
      : name(callbackName), panel(function) {}

  const char* name;
  CtrlCallbackPtr control = nullptr;
  PanelCallbackPtr panel = nullptr;
};

// Every callback that a panel file may name, under that name. The program defines it once, e.g.
//   const cvi::ProgramCallback kCallbacks[] = {{"QuitCB", QuitCB}, {"PT_PNL_CB", PT_PNL_CB}};
//   const std::span<const cvi::ProgramCallback> cvi::kProgramCallbacks = kCallbacks;
// LoadPanel binds the panel file's names through it.
extern const std::span<const ProgramCallback> kProgramCallbacks;

}  // namespace cvi
