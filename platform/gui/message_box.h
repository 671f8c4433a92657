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
//
// On the GUI thread the box opens at once and is modal: it takes every event of the application
// until it is closed, also when it opens inside the loop of another box. A request of any other
// thread is carried to the GUI thread and waits there in turn; the GUI thread opens such requests
// one at a time, in the order they came, whenever it processes events and no box is open. Such a
// box holds only the thread that asked for it: the GUI thread goes on with its own loop and the
// other windows take their events while it is open.
void ShowMessageBox(const std::string& text, const std::string& title);

}  // namespace gui
