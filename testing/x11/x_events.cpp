/*
 * Builds synthetic X events and sends them straight to one window. It also finds top-level windows
 * by title and process id through their properties. The FLTK helpers send on FLTK's own
 * connection, sync, then run one pass of FLTK's loop, so the event is handled before they return.
 * FindWindow puts in an error handler that ignores errors for the length of its search.
 */
#include "testing/x11/x_events.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <vector>

namespace xtest {
namespace {

void SendButton(Display* display, Window window, int type, int x, int y, int button) {
  XEvent event{};
  event.xbutton.type = type;
  event.xbutton.display = display;
  event.xbutton.window = window;
  event.xbutton.root = DefaultRootWindow(display);
  event.xbutton.time = CurrentTime;
  event.xbutton.x = x;
  event.xbutton.y = y;
  event.xbutton.button = static_cast<unsigned>(button);
  // A release reports its own button as held, as a real one does. For example, button 3 gives
  // Button1Mask << 2, which is Button3Mask.
  event.xbutton.state = type == ButtonRelease ? (Button1Mask << (button - 1)) : 0;
  event.xbutton.same_screen = True;
  XSendEvent(display, window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
             &event);
}

std::string Title(Display* display, Window window) {
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  // The length is counted in 32-bit units, so at most 4096 bytes of the UTF-8 title are read.
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  // Falls back to the plain WM_NAME when _NET_WM_NAME is absent or empty.
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

long Pid(Display* display, Window window) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && count == 1) {
    // Xlib hands back 32-bit properties as an array of long, hence the read through unsigned long.
    // The result is 0 when the property is missing.
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return pid;
}

std::optional<Window> FindTopLevel(Display* display, const std::string& title, long pid) {
  Window root = DefaultRootWindow(display), parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::optional<Window> found;
  // Only the direct children of the root are examined, listed bottom of the stacking order first,
  // so the lowest matching window is the one found.
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable && Title(display, children[i]) == title &&
        (pid == 0 || Pid(display, children[i]) == pid)) {
      found = children[i];
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Windows of other programs on the display may go at any moment; asking about one that has gone
// is no fault here.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

void Handle() {
  // The sync makes the server deliver the sent event back to FLTK's connection, and Fl::check then
  // handles it without blocking.
  XSync(fl_display, False);
  Fl::check();
}

}  // namespace

void SendClick(Display* display, Window window, int x, int y, int button) {
  SendButton(display, window, ButtonPress, x, y, button);
  SendButton(display, window, ButtonRelease, x, y, button);
  // XSync waits until the server has taken both events, so they are already delivered when the
  // call returns.
  XSync(display, False);
}

void SendCloseRequest(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  // Carries the WM_DELETE_WINDOW protocol atom, as a window manager sends for the close box.
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // An empty event mask with no propagation delivers the event to the client that created the
  // window.
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

std::optional<Window> FindWindow(Display* display, const std::string& title, long pid) {
  // Syncing first lets errors from earlier requests reach the previous handler. The sync after the
  // search makes errors from the search arrive while IgnoreError is still in force.
  XSync(display, False);
  const XErrorHandler before = XSetErrorHandler(IgnoreError);
  std::optional<Window> found = FindTopLevel(display, title, pid);
  XSync(display, False);
  XSetErrorHandler(before);
  return found;
}

void ClickWidget(Fl_Widget* widget, int button) {
  Fl_Window* window = widget->window();
  // Clicks the middle of the widget in window coordinates: a widget at x 10 with width 80 gets x
  // 50.
  SendClick(fl_display, fl_xid(window), widget->x() + widget->w() / 2,
            widget->y() + widget->h() / 2, button);
  Handle();
}

void CloseWindow(Fl_Window* window) {
  SendCloseRequest(fl_display, fl_xid(window));
  Handle();
}

void WaitUntilMapped(Fl_Window* window) {
  // Gives up silently after 5 s. shown() is checked first because fl_xid needs the window to
  // exist, and Fl::wait lets FLTK take in the map events meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    XWindowAttributes attributes{};
    if (window->shown() && XGetWindowAttributes(fl_display, fl_xid(window), &attributes) &&
        attributes.map_state == IsViewable) {
      return;
    }
    Fl::wait(0.01);
  }
}

}  // namespace xtest
