// For tests: plays the user of the message boxes. Every few milliseconds, on the GUI thread, it
// looks at the open boxes, notes each new one and closes the topmost one that it may close.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/message_box_window.h"

namespace gui {

struct SeenBox {
  std::string text;
  std::string title;
  bool centred;  // on the screen's work area
};

class BoxCloser {
 public:
  using MayClose = std::function<bool(const MessageBoxWindow&)>;
  explicit BoxCloser(MayClose mayClose = [](const MessageBoxWindow&) { return true; });
  ~BoxCloser();
  BoxCloser(const BoxCloser&) = delete;
  BoxCloser& operator=(const BoxCloser&) = delete;

  // Callable from any thread.
  std::vector<SeenBox> Seen();
  std::vector<std::string> SeenTexts();
  std::vector<std::string> Closed();
  bool WasClosed(const std::string& text);
  // GUI thread only.
  int MostOpenAtOnce() const { return mostOpen_; }

 private:
  static void Tick(void* self);
  void Look();

  MayClose mayClose_;
  std::mutex mutex_;
  std::vector<MessageBoxWindow*> known_;
  std::vector<SeenBox> seen_;
  std::vector<std::string> closed_;
  int mostOpen_ = 0;
};

// The message boxes now shown, the most recently shown first. GUI thread only.
std::vector<MessageBoxWindow*> OpenMessageBoxes();

}  // namespace gui
