#include "testing/camera_sim/settled_line.h"

#include <chrono>
#include <thread>

namespace camera_sim {

bool SettleLine(const Camera& camera, std::size_t written,
                const std::function<bool(std::size_t sent)>& arrived) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::seconds kPatience{5};
  // Short: most writes settle within a millisecond, and a DSP image takes hundreds of them.
  constexpr std::chrono::microseconds kPoll{100};
  const Clock::time_point deadline = Clock::now() + kPatience;
  const auto waitFor = [&](const auto& done) {
    while (!done()) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(kPoll);
    }
    return true;
  };
  // A camera that has stopped reading leaves the rest in the line.
  const bool heard = waitFor([&] {
    return camera.Vanished() || camera.ReadAllowance() == 0 ||
           camera.WireCount(Direction::kToCamera) >= written;
  });
  if (camera.Vanished()) return camera.WaitUntilGone(kPatience);
  return heard && camera.WaitUntilIdle(kPatience) &&
         waitFor([&] { return arrived(camera.WireCount(Direction::kFromCamera)); });
}

}  // namespace camera_sim
