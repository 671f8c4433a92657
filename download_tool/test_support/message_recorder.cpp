/*
 * Swaps the message box for a hook while the recorder lives. The hook logs each request under the
 * mutex, then holds the asking thread for closeAfter as a real box would. The destructor removes
 * the hook again.
 */
#include "download_tool/test_support/message_recorder.h"

#include <thread>

namespace download_test {

MessageRecorder::MessageRecorder(std::chrono::milliseconds closeAfter) {
  gui::SetMessageBoxHook([this, closeAfter](const gui::MessageBoxRequest& request) {
    {
      std::lock_guard lock(mutex_);
      boxes_.push_back(request);
    }
    // The sleep happens outside the lock, so a test can read Boxes while a box is still "open".
    std::this_thread::sleep_for(closeAfter);
  });
}

MessageRecorder::~MessageRecorder() {
  gui::SetMessageBoxHook(nullptr);
}

std::vector<gui::MessageBoxRequest> MessageRecorder::Boxes() const {
  std::lock_guard lock(mutex_);
  return boxes_;
}

std::vector<std::string> MessageRecorder::Texts() const {
  std::vector<std::string> texts;
  for (const gui::MessageBoxRequest& box : Boxes()) texts.push_back(box.text);
  return texts;
}

}  // namespace download_test
