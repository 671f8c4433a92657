// Every call of a program callback goes through here, so that an event pass can tell whether it
// ran one.
#pragma once

#include <cstdint>

#include "platform/cvi/callbacks.h"
#include "platform/cvi/rs232.h"

namespace cvi {

struct CallCounts {
  uint64_t all = 0;      // control, panel and receive callbacks
  uint64_t receive = 0;  // receive callbacks of ports
};
CallCounts CallbacksRun();

void CallControlCallback(CtrlCallbackPtr callback, int panel, int control, int event,
                         int eventData1, int eventData2);
void CallPanelCallback(PanelCallbackPtr callback, int panel, int event);
void CallComCallback(ComCallbackPtr callback, int port, int eventMask, void* callbackData);

}  // namespace cvi
