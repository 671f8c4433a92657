/*
 * Runs the GUI thread's side of a run. Each turn serves one baud request, shows one waiting
 * percentage and pumps the window's messages, until the download worker clears Downloading.
 */
#include "download_tool/run_loop.h"

#include <cstdio>

#include "download_tool/com_port.h"
#include "download_tool/error_box.h"
#include "download_tool/gui_pause.h"
#include "download_tool/visca_channel.h"
#include "platform/vcl/application.h"

namespace {

void ServeBaudRequest(TRunState& run) {
  // The request is read once, so the rate that is set and the value written back refer to the same
  // request.
  const int wanted = run.BaudRequest;
  if (wanted <= 0) return;
  if (SetComBaudRate(run, wanted) == 0) {
    run.BaudRequest = 0;
    return;
  }
  // -1 tells the worker its rate was refused. It is written before the address-set broadcast and
  // the box.
  run.BaudRequest = -1;
  ViscaAddressSet(run);
  ShowErrorBox("ComPort  Error !!");
}

}  // namespace

void ShowWaitingPercent(TRunState& run, vcl::TEdit& status) {
  // exchange takes the value and leaves -1 in its place, so each percentage is shown at most once.
  const int percent = run.ProgressPercent.exchange(-1);
  if (percent < 0) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d %%", percent);
  status.SetText(text);
}

void RunLoop(TRunState& run, vcl::TEdit& status) {
  while (run.Downloading) {
    ServeBaudRequest(run);
    ShowWaitingPercent(run, status);
    PauseGuiThread(kRunTurnPauseMs);
    vcl::Application->ProcessMessages();
  }
}
