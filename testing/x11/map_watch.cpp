/*
 * Watches the root window on its own display connection, then drains the queued map and unmap
 * notices on each Take. Only those for the given windows are kept, in arrival order.
 */
#include "testing/x11/map_watch.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include <algorithm>

namespace xtest {

// Uses FLTK's display name, so both connections talk to the same server.
MapWatch::MapWatch() : display_(XOpenDisplay(DisplayString(fl_display))) {
  if (display_ == nullptr) return;
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XSync(display_, False);
}

MapWatch::~MapWatch() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::vector<MapChange> MapWatch::Take(const std::vector<Window>& windows) {
  std::vector<MapChange> changes;
  if (display_ == nullptr) return changes;
  // Syncing FLTK's connection first makes the server carry out its pending requests. Syncing this
  // one then queues every notice they caused before XPending counts them.
  XSync(fl_display, False);
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    MapChange change{};
    if (event.type == MapNotify) {
      change = {event.xmap.window, true};
    } else if (event.type == UnmapNotify) {
      change = {event.xunmap.window, false};
    } else {
      continue;
    }
    if (std::find(windows.begin(), windows.end(), change.window) != windows.end()) {
      changes.push_back(change);
    }
  }
  return changes;
}

}  // namespace xtest
