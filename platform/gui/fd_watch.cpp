/*
 * Keeps one process-wide map from descriptor to shared callback and registers one FLTK read
 * handler per watched descriptor; on each readiness that handler looks the descriptor up and calls
 * what is stored. WatchFd clears any earlier watch first, so FLTK never holds two handlers for one
 * fd.
 */
#include "platform/gui/fd_watch.h"

#include <FL/Fl.H>

#include <cstdint>
#include <map>
#include <memory>

namespace gui {
namespace {

using Callback = std::shared_ptr<std::function<void()>>;

std::map<int, Callback>& Watches() {
  static std::map<int, Callback> watches;
  return watches;
}

void OnFdReadable(FL_SOCKET fd, void*) {
  auto found = Watches().find(fd);
  // A readiness report that comes in after UnwatchFd finds no entry and is dropped.
  if (found == Watches().end()) return;
  // The shared_ptr copy keeps the function alive even if the call erases its own map entry.
  Callback keep = found->second;  // the callback may unwatch its own fd
  (*keep)();
}

}  // namespace

void WatchFd(int fd, std::function<void()> onReadable) {
  UnwatchFd(fd);
  Watches()[fd] = std::make_shared<std::function<void()>>(std::move(onReadable));
  Fl::add_fd(fd, FL_READ, OnFdReadable, nullptr);
}

void UnwatchFd(int fd) {
  if (Watches().erase(fd) > 0) Fl::remove_fd(fd, FL_READ);
}

}  // namespace gui
