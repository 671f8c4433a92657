// Test helpers: the bytes a sender puts on the wire for a command record.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "camera_link/visca.h"

namespace camera_link_test {

using Bytes = std::vector<uint8_t>;

inline tsCmdPacket Record(uint8_t address, std::span<const uint8_t> cmd, int32_t length) {
  tsCmdPacket record{};
  record.u8DevAddr = address;
  std::copy_n(cmd.begin(), std::min(cmd.size(), sizeof record.u8Cmd), record.u8Cmd);
  record.s32Len = length;
  return record;
}

// The first ViscaFrameLength bytes of the built frame; the rest of the buffer must stay 0xFF.
inline Bytes Wire(const tsCmdPacket& record, std::span<const uint8_t> pair = {}) {
  const ViscaFrame frame = BuildViscaFrame(record, pair);
  const int length = ViscaFrameLength(record);
  EXPECT_TRUE(std::all_of(frame.begin() + length, frame.end(), [](uint8_t b) {
    return b == kViscaTerminator;
  })) << "the buffer beyond the frame stays 0xFF";
  return Bytes(frame.begin(), frame.begin() + length);
}

// The frame of `body` after `pair`, with the length that exactly covers both.
inline Bytes WireOf(uint8_t address, std::span<const uint8_t> body,
                    std::span<const uint8_t> pair = {}) {
  return Wire(Record(address, body, static_cast<int32_t>(pair.size() + body.size() + 2)), pair);
}

}  // namespace camera_link_test
