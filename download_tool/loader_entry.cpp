#include "download_tool/loader_entry.h"

#include "download_tool/baud_request.h"
#include "download_tool/loader_exchange.h"
#include "download_tool/loader_waits.h"
#include "download_tool/visca_channel.h"

namespace {

constexpr int kPingTries = 2;
constexpr int kPingPolls = 300;
constexpr int kLoaderBaudRate = 115200;

tsCmdPacket LoaderStartCommand(std::initializer_list<uint8_t> body) {
  tsCmdPacket cmd{};
  cmd.u8DevAddr = 1;
  int length = 0;
  for (const uint8_t byte : body) cmd.u8Cmd[length++] = byte;
  cmd.s32Len = length + 2;
  return cmd;
}

}  // namespace

int LoaderPing(TRunState& run) {
  for (int attempt = 0; attempt < kPingTries; ++attempt) {
    const int reply = LoaderExchange(
        run, [&run](TLoaderPacket& packet) { return BuildPingPacket(run, packet); },
        LoaderWaitAck, kPingPolls);
    if (reply == kLoaderAck) return kLoaderAck;
  }
  return -1;
}

void EnterCMLoader(TRunState& run) {
  SendViscaCommand(run, LoaderStartCommand({0x01, 0x04, 0xAA, 0xAA}), vwNone);
}

int EnterMotorLoader(TRunState& run) {
  if (run.DSP_Select == 0 && run.CM_Select == 0) {
    RequestBaudRate(kLoaderBaudRate, run.BaudRequest);
    if (LoaderPing(run) == kLoaderAck) return kLoaderAck;
  }
  RequestBaudRate(run.ComBaudRate, run.BaudRequest);
  SendViscaCommand(run, LoaderStartCommand({0xAA, 0xBB, 0x00}), vwNone);
  return RequestBaudRate(kLoaderBaudRate, run.BaudRequest);
}
