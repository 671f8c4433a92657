#include "platform/gui/message_box.h"

#include <cstdio>
#include <mutex>

namespace gui {
namespace {

std::mutex hookMutex;
MessageBoxHook installedHook;

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(hookMutex);
  installedHook = std::move(hook);
}

void ShowMessageBox(const std::string& text, const std::string& title) {
  MessageBoxHook hook;
  {
    std::lock_guard lock(hookMutex);
    hook = installedHook;
  }
  MessageBoxRequest request{text, title, std::this_thread::get_id()};
  if (hook) {
    hook(request);
    return;
  }
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

}  // namespace gui
