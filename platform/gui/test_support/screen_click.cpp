#include "platform/gui/test_support/screen_click.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdlib>
#include <string>

namespace gui {

bool ClickOnScreen(Fl_Widget& widget) {
  Fl_Window* window = widget.as_window() ? widget.as_window() : widget.window();
  if (window == nullptr || !window->shown()) return false;
  // A widget's position is within its window; a window's own widget is the window itself.
  const int x = widget.as_window() ? widget.w() / 2 : widget.x() + widget.w() / 2;
  const int y = widget.as_window() ? widget.h() / 2 : widget.y() + widget.h() / 2;
  XFlush(fl_display);
  const std::string id = std::to_string(fl_xid(window));
  // Sent to this window, so that it gets the click even where a window of another program lies
  // over it; the window library still delivers it, or holds it back, as it does a real one.
  const std::string command = "xdotool mousemove --window " + id + " " + std::to_string(x) + " " +
                              std::to_string(y) + " click --window " + id + " 1";
  return std::system(command.c_str()) == 0;
}

void ParkPointer() {
  fl_open_display();
  XWarpPointer(fl_display, None, RootWindow(fl_display, fl_screen), 0, 0, 0, 0,
               DisplayWidth(fl_display, fl_screen) - 1, DisplayHeight(fl_display, fl_screen) - 1);
  XSync(fl_display, False);
}

}  // namespace gui
