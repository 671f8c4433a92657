// Stands in for the message box in tests: records every box (text, title, asking thread) in order
// and closes it at once or after a chosen delay.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/message_box.h"

namespace download_test {

class MessageRecorder {
 public:
  explicit MessageRecorder(std::chrono::milliseconds closeAfter = std::chrono::milliseconds(0));
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  std::vector<gui::MessageBoxRequest> Boxes() const;
  std::vector<std::string> Texts() const;

 private:
  mutable std::mutex mutex_;
  std::vector<gui::MessageBoxRequest> boxes_;
};

}  // namespace download_test
