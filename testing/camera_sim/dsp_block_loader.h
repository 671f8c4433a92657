// The camera's DSP block loader: answers the block announce of its generation, then takes one
// nibble-coded block packet, checks it and keeps its data in a 0x6000-byte memory.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "testing/camera_sim/part_context.h"

namespace camera_sim {

class DspBlockLoader {
 public:
  static constexpr std::size_t kMemorySize = 0x6000;
  static constexpr std::size_t kLongestPacket = 159;  // 75 data bytes, terminator included

  DspBlockLoader(PartContext& context, int generation);

  // The second byte of an announce 01 04 xx AB (0x88 first generation, 0x99 second). True when
  // this generation answers it; the next packet is then taken as a block.
  bool Announce(uint8_t code);
  bool Armed() const { return armed_; }
  void Disarm() { armed_ = false; }
  // The bytes before the terminator; `terminated` is false when kLongestPacket bytes came without
  // one. True when the block is accepted (and kept).
  bool Block(std::span<const uint8_t> packet, bool terminated);

  const std::vector<uint8_t>& Memory() const { return memory_; }
  void FaultsChanged() { refusals_.clear(); }

 private:
  const char* Check(std::span<const uint8_t> packet, bool terminated) const;

  PartContext& context_;
  int generation_;
  bool armed_ = false;
  std::vector<uint8_t> memory_;
  std::map<int, int> refusals_;  // by block, since the faults were set
};

}  // namespace camera_sim
