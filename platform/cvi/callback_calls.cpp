/*
 * Counts every callback it forwards just before calling it; CallbacksRun returns a copy of both
 * counts, so a caller compares two readings to learn whether any ran between them.
 */
#include "platform/cvi/callback_calls.h"

namespace cvi {
namespace {

CallCounts counts;

}  // namespace

CallCounts CallbacksRun() {
  return counts;
}

void CallControlCallback(CtrlCallbackPtr callback, int panel, int control, int event,
                         int eventData1, int eventData2) {
  ++counts.all;
  callback(panel, control, event, nullptr, eventData1, eventData2);
}

void CallPanelCallback(PanelCallbackPtr callback, int panel, int event) {
  ++counts.all;
  callback(panel, event, nullptr, 0, 0);
}

// Only this path raises the receive count as well as the total.
void CallComCallback(ComCallbackPtr callback, int port, int eventMask, void* callbackData) {
  ++counts.all;
  ++counts.receive;
  callback(port, eventMask, callbackData);
}

}  // namespace cvi
