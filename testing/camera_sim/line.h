// The line between the program and the camera: when two rates count as the same, and what a
// receiver makes of a byte sent at another rate.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace camera_sim {

// A UART takes a byte sent at a rate within 2 % of its own.
bool SameRate(int sentRate, int heardRate);

// The time one byte takes on the line: 10 bits (start, 8 data, stop).
double ByteSeconds(int rate);

// Garbles bytes heard at the wrong rate, deterministically from a seed. A mis-timed frame reads
// as a run of low bits followed by idle-high ones: each byte is either dropped or read as one of
// 00 C0 E0 F0 F8 FC FE (never its own value). So a garbled byte never ends or starts a VISCA
// frame (FF, 8x) nor is the pan/tilt start byte: it spoils what it falls into, nothing more.
class Garbler {
 public:
  explicit Garbler(uint32_t seed);
  std::optional<uint8_t> Garble(uint8_t byte);
  // The bytes as a receiver at `heardRate` takes them.
  std::vector<uint8_t> Hear(std::span<const uint8_t> bytes, int sentRate, int heardRate);

 private:
  uint32_t Next();
  uint32_t state_;
};

}  // namespace camera_sim
