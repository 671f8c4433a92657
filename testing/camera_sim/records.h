// What the simulated camera records: every byte on the line and every decoded event.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace camera_sim {

using Clock = std::chrono::steady_clock;

enum class Direction { kToCamera, kFromCamera };

struct WireByte {
  Clock::time_point time;
  Direction direction;
  uint8_t value;
  int rate;  // the rate it was sent at
  // Bytes to the camera: the number of the camera's read of the line it came in (from 1), so the
  // bytes of one of the program's writes share a number; 0 for bytes from the camera.
  std::size_t read = 0;
};

// A decoded event, e.g. "dsp block 0x0080 accepted (64 bytes)", "visca version 0 0x1234",
// "cm loader DOWNLOAD 0x00001000 size 1000, status 0x40".
struct Event {
  Clock::time_point time;
  std::string text;
};

}  // namespace camera_sim
