// For tests: an in-process serial device whose input queue the test fills, piece by piece; its
// reads can be made to fail. Writes are taken whole and dropped; it has no descriptor, so the
// engine asks it in turn.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>

#include "platform/serial/serial_device.h"

namespace updater_test {

class QueueDevice : public serial::Device {
 public:
  struct State {
    std::deque<uint8_t> input;
    bool readsFail = false;
  };
  explicit QueueDevice(State& state) : state_(state) {}

  bool GetSettings(serial::LineSettings& out) override {
    out = settings_;
    return true;
  }
  bool SetSettings(const serial::LineSettings& settings) override {
    settings_ = settings;
    return true;
  }
  int BytesWaiting() override { return static_cast<int>(state_.input.size()); }
  int Read(uint8_t* data, int count) override {
    if (state_.readsFail) return -1;
    const int n = std::min(count, static_cast<int>(state_.input.size()));
    std::copy_n(state_.input.begin(), n, data);
    state_.input.erase(state_.input.begin(), state_.input.begin() + n);
    return n;
  }
  int Write(const uint8_t*, int count) override { return count; }
  void Flush(bool input, bool) override {
    if (input) state_.input.clear();
  }

 private:
  State& state_;
  serial::LineSettings settings_;
};

}  // namespace updater_test
