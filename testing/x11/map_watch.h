// For tests: a second connection to the display that sees, in the order the display made them,
// the maps and unmaps of every top-level window, whichever client's they are.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace xtest {

struct MapChange {
  Window window;
  bool mapped;  // false: unmapped (also by being destroyed)
  bool operator==(const MapChange&) const = default;
};

class MapWatch {
 public:
  // Watches from now on; FLTK's connection must be open.
  MapWatch();
  ~MapWatch();
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // The changes of these windows since the last call, once the display has carried out all that
  // FLTK's connection asked of it.
  std::vector<MapChange> Take(const std::vector<Window>& windows);

 private:
  Display* display_;
};

}  // namespace xtest
