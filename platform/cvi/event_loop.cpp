#include <FL/Fl.H>

#include <algorithm>
#include <chrono>

#include "platform/cvi/callback_calls.h"
#include "platform/cvi/com_port_events.h"
#include "platform/cvi/display.h"
#include "platform/cvi/user_interface.h"
#include "platform/gui/event_pass.h"
#include "platform/gui/gui_thread.h"

namespace cvi {
namespace {

using Clock = std::chrono::steady_clock;

// Ports without a descriptor to watch are asked this often while the engine waits.
constexpr double kUnwatchedPortPoll = 0.001;

bool quitRequested = false;
int quitCode = 0;
PassHook passHook;

// Waits for events until `end`, or until a program callback has run since `before`.
void WaitForCallback(Clock::time_point end, uint64_t before) {
  while (CallbacksRun().all == before) {
    const double left = std::chrono::duration<double>(end - Clock::now()).count();
    if (left <= 0) return;
    Fl::wait(HasUnwatchedPorts() ? std::min(left, kUnwatchedPortPoll) : left);
    PollUnwatchedPorts();
  }
}

}  // namespace

int InitCVIRTEEx(int /*instance*/, char* /*argv*/[], void* /*reserved*/) {
  gui::BecomeGuiThread();
  return OpenDisplay() ? 1 : 0;
}

int RunUserInterface() {
  quitRequested = false;
  while (!quitRequested) {
    if (HasUnwatchedPorts()) {
      Fl::wait(kUnwatchedPortPoll);
    } else {
      Fl::wait(1e20);  // Fl::wait() would return at once while no panel is shown
    }
    PollUnwatchedPorts();
  }
  quitRequested = false;
  return quitCode;
}

int QuitUserInterface(int returnCode) {
  quitRequested = true;
  quitCode = returnCode;
  gui::InterruptWait();  // the loop's wait may have nothing else to end it
  return 0;
}

int ProcessSystemEvents() {
  const CallCounts before = CallbacksRun();
  Fl::check();
  PollPortsNotCalledBackSince(before.receive);
  PassRecord record;
  if (CallbacksRun().all == before.all) {
    if (auto end = PortReplyWindows().PassWaitEnd(Clock::now())) {
      record.waited = true;
      WaitForCallback(*end, before.all);
    }
  }
  const CallCounts after = CallbacksRun();
  record.ranCallback = after.all != before.all;
  PortReplyWindows().PassEnded(after.receive != before.receive);
  if (passHook) passHook(record);
  return 0;
}

int ProcessDrawEvents() {
  Fl::flush();
  return 0;
}

void SetPassHook(PassHook hook) {
  passHook = std::move(hook);
}

}  // namespace cvi
