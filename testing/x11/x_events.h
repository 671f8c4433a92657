// For tests: the events a user's mouse and a window manager send, sent as X events to one window
// so that no other window of a shared test display can take them, and windows found by title.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

class Fl_Widget;
class Fl_Window;

namespace xtest {

// A press and a release of `button` (1 left, 3 right) at (x, y) inside `window`.
void SendClick(Display* display, Window window, int x, int y, int button);
// The close box: the window manager's request to delete the window.
void SendCloseRequest(Display* display, Window window);

// The top-level window of that exact title, if one is mapped; with a process id, only one of
// that process (several instances of a program may share a test display).
std::optional<Window> FindWindow(Display* display, const std::string& title, long pid = 0);

// In the test's own process, on FLTK's connection: the event is sent and handled by FLTK before
// the call returns (with whatever callback it runs).
void ClickWidget(Fl_Widget* widget, int button = 1);
void CloseWindow(Fl_Window* window);
// Shows nothing itself: waits until FLTK has mapped the window, so that it can take events.
void WaitUntilMapped(Fl_Window* window);

}  // namespace xtest
