// Calls back on the GUI thread when a file descriptor has bytes to read.
#pragma once

#include <functional>

namespace gui {

// `onReadable` runs inside event processing, once per pass while bytes remain (also inside a
// modal dialog's loop). A descriptor whose far end has closed stays readable: unwatch it. A new
// watch on the same descriptor replaces the old one. The callback must not throw.
void WatchFd(int fd, std::function<void()> onReadable);

// Ends the watch; allowed from within the fd's own callback.
void UnwatchFd(int fd);

}  // namespace gui
