// What event processing needs of the open COM ports.
#pragma once

#include <cstdint>

#include "platform/cvi/reply_window.h"

namespace cvi {

// The reply windows of the ports, which decide how long a pass may wait.
ReplyWindows& PortReplyWindows();

// Runs the receive callback of every port that has no descriptor to watch and has characters
// waiting (ports with a descriptor are called back by the event wait itself).
void PollUnwatchedPorts();
// Runs the receive callback of every port that has characters waiting and has not been called
// back since `receiveCallbacks` receive callbacks had run (CallbacksRun().receive). The event wait
// does not look at the descriptors at all while window events are queued, so a pass asks the
// watched ports too.
void PollPortsNotCalledBackSince(uint64_t receiveCallbacks);
// Whether some port with a receive callback must be asked in turn: a wait for events then
// returns often enough to ask it.
bool HasUnwatchedPorts();

}  // namespace cvi
