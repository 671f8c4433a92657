// For tests: plays the user of a window of the test's own process that opens later (a message
// box, a file dialog), from within the loop that shows it.
#pragma once

#include <FL/Fl_Window.H>

#include <functional>
#include <string>

namespace xtest {

class WindowUser {
 public:
  // `act` runs once, with the window, as soon as a window of that title is shown and mapped.
  WindowUser(std::string title, std::function<void(Fl_Window*)> act);
  ~WindowUser();
  WindowUser(const WindowUser&) = delete;
  WindowUser& operator=(const WindowUser&) = delete;

  bool Acted() const { return acted_; }

 private:
  static void Look(void* self);

  std::string title_;
  std::function<void(Fl_Window*)> act_;
  bool acted_ = false;
};

}  // namespace xtest
