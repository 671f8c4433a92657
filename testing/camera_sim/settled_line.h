// For tests: waiting until the line to the simulated camera has settled, so that what the program
// sees next does not depend on how soon the camera's threads got a core.
#pragma once

#include <cstddef>
#include <functional>

#include "testing/camera_sim/camera.h"

namespace camera_sim {

// Waits until the camera has heard the `written` bytes the program wrote since the camera
// started, has answered all it will, and `arrived` holds for the bytes it has sent since then
// (the program has them, in the sense its test needs). A device that went away heard only part of
// what was written and says nothing more once its line is closed: the line has settled once it is
// closed. One that has stopped reading (a fault) has heard all it will. False when the line did
// not settle within five seconds.
bool SettleLine(const Camera& camera, std::size_t written,
                const std::function<bool(std::size_t sent)>& arrived);

}  // namespace camera_sim
