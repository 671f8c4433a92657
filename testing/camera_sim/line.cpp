/*
 * Decides whether a byte sent at one rate is heard at another. When it is not, the byte is dropped
 * or replaced deterministically from a seed, so a test's garbled bytes repeat from run to run.
 */
#include "testing/camera_sim/line.h"

#include <array>
#include <cstdlib>

namespace camera_sim {

namespace {
constexpr std::array<uint8_t, 7> kMisTimed = {0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
}

bool SameRate(int sentRate, int heardRate) {
  if (sentRate <= 0 || heardRate <= 0) return false;
  // Compares without dividing. For example, heard at 9600 the sent rate may differ by at most 192,
  // so 9408 to 9792 count as the same.
  return std::abs(sentRate - heardRate) * 50L <= static_cast<long>(heardRate);
}

double ByteSeconds(int rate) {
  return rate > 0 ? 10.0 / rate : 0.0;
}

// A zero state would keep the xorshift at zero forever, hence forced to 1.
Garbler::Garbler(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
  if (state_ == 0) state_ = 1;
}

uint32_t Garbler::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

std::optional<uint8_t> Garbler::Garble(uint8_t byte) {
  const uint32_t r = Next();
  // The low bit drops about half of the bytes.
  if ((r & 1) != 0) return std::nullopt;
  std::size_t index = (r >> 1) % kMisTimed.size();
  // Stepping to the next entry keeps the result from equalling the byte that was sent.
  if (kMisTimed[index] == byte) index = (index + 1) % kMisTimed.size();
  return kMisTimed[index];
}

std::vector<uint8_t> Garbler::Hear(std::span<const uint8_t> bytes, int sentRate, int heardRate) {
  if (SameRate(sentRate, heardRate)) return {bytes.begin(), bytes.end()};
  std::vector<uint8_t> heard;
  for (uint8_t byte : bytes) {
    if (auto garbled = Garble(byte)) heard.push_back(*garbled);
  }
  return heard;
}

}  // namespace camera_sim
