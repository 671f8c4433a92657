/*
 * Brings the link to a board's boot loader. LoaderPing sends up to two PINGs with no resync
 * between them, and EnterCMLoader sends one VISCA command to the camera. EnterMotorLoader switches
 * baud rates around the VISCA command that starts the control-board loader.
 */
#include "download_tool/loader_entry.h"

#include "download_tool/baud_request.h"
#include "download_tool/loader_exchange.h"
#include "download_tool/loader_waits.h"
#include "download_tool/visca_channel.h"

namespace {

constexpr int kPingTries = 2;
constexpr int kPingPolls = 300;
constexpr int kLoaderBaudRate = 115200;

}  // namespace

int LoaderPing(TRunState& run) {
  for (int attempt = 0; attempt < kPingTries; ++attempt) {
    const int reply = LoaderExchange(
        run, [&run](TLoaderPacket& packet) { return BuildPingPacket(run, packet); }, LoaderWaitAck,
        kPingPolls);
    if (reply == kLoaderAck) return kLoaderAck;
  }
  return -1;
}

void EnterCMLoader(TRunState& run) {
  SendViscaCommand(run, MakeViscaCommand(kCameraAddress, kViscaCameraModuleLoaderBody), vwNone);
}

int EnterMotorLoader(TRunState& run) {
  // Only when no image is selected does it first look for a loader already running at 115200.
  if (run.DSP_Select == 0 && run.CM_Select == 0) {
    RequestBaudRate(kLoaderBaudRate, run.BaudRequest);
    if (LoaderPing(run) == kLoaderAck) return kLoaderAck;
  }
  RequestBaudRate(run.ComBaudRate, run.BaudRequest);
  SendViscaCommand(run, MakeViscaCommand(kCameraAddress, kViscaMotorLoaderBody), vwNone);
  return RequestBaudRate(kLoaderBaudRate, run.BaudRequest);
}
