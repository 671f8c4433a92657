// What a part of the camera may do besides changing its own state: answer, note an event, act
// later. The camera model implements it; every call is made, and every task runs, under the
// model's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "testing/camera_sim/faults.h"
#include "testing/camera_sim/records.h"

namespace camera_sim {

class PartContext {
 public:
  virtual ~PartContext() = default;
  // Sends `bytes` at `rate` once `after` has passed (and what was sent before is out).
  virtual void Send(Part from, std::vector<uint8_t> bytes, int rate,
                    Clock::duration after = Clock::duration::zero()) = 0;
  virtual void Record(std::string text) = 0;
  // Runs `task` once `delay` has passed.
  virtual void After(Clock::duration delay, std::function<void()> task) = 0;
  virtual const Faults& faults() const = 0;
};

// True when index (1-based) is the n-th or a multiple of every (0 disables either).
inline bool Picked(int index, int nth, int every) {
  return (nth > 0 && index == nth) || (every > 0 && index % every == 0);
}

std::string Hex(uint32_t value, int digits);
std::string HexBytes(const std::vector<uint8_t>& bytes);

}  // namespace camera_sim
