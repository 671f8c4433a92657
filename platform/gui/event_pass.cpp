/*
 * Thin wrappers that pass each event-pass request straight to FLTK's check, wait and awake calls.
 */
#include "platform/gui/event_pass.h"

#include <FL/Fl.H>

namespace gui {

void ProcessEvents() {
  Fl::check();
}

void WaitForEvents(double seconds) {
  Fl::wait(seconds);
}

void InterruptWait() {
  Fl::awake(static_cast<void*>(nullptr));
}

}  // namespace gui
