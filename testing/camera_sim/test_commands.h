// For the simulator's tests: commands and answers that more than one of them sends or expects.
#pragma once

#include <cstdint>
#include <vector>

namespace camera_sim {

// The DSP download's start command to the camera at address 1, and what the camera answers to a
// command it has taken and carried out.
inline const std::vector<uint8_t> kStart = {0x81, 0x01, 0x04, 0x75, 0xBB, 0xCC, 0xDD, 0xFF};
inline const std::vector<uint8_t> kAckCompletion = {0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF};

}  // namespace camera_sim
