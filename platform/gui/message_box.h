// The modal message box (no owner, one OK button), callable from any thread: the caller blocks
// until the box has been closed.
#pragma once

#include <functional>
#include <string>
#include <thread>

namespace gui {

struct MessageBoxRequest {
  std::string text;
  std::string title;
  std::thread::id thread;  // the thread that asked for the box
};

// A test installs a hook that stands in for the real box: it is called on the asking thread and
// the box counts as closed when it returns. An empty hook restores the real box.
using MessageBoxHook = std::function<void(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Shows the box and returns once it has been closed.
void ShowMessageBox(const std::string& text, const std::string& title);

}  // namespace gui
