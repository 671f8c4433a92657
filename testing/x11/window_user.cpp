/*
 * Looks through FLTK's window list every 10 ms from a timer until a shown window has the title.
 * Then it waits for that window to map, runs the action once, and does not rearm.
 */
#include "testing/x11/window_user.h"

#include <FL/Fl.H>

#include "testing/x11/x_events.h"

namespace xtest {
namespace {

constexpr double kLookEvery = 0.01;

}  // namespace

WindowUser::WindowUser(std::string title, std::function<void(Fl_Window*)> act)
    : title_(std::move(title)), act_(std::move(act)) {
  Fl::add_timeout(kLookEvery, Look, this);
}

WindowUser::~WindowUser() {
  // Drops a pending timer so Look never runs on a destroyed object.
  Fl::remove_timeout(Look, this);
}

void WindowUser::Look(void* self) {
  auto* user = static_cast<WindowUser*>(self);
  for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
    if (w->shown() && w->label() != nullptr && user->title_ == w->label()) {
      WaitUntilMapped(w);
      user->acted_ = true;
      user->act_(w);
      return;
    }
  }
  Fl::repeat_timeout(kLookEvery, Look, self);
}

}  // namespace xtest
