#include "download_tool/visca_channel.h"

#include "download_tool/port_exchange.h"
#include "download_tool/rx_buffer.h"
#include "platform/win32/threads.h"

namespace {

constexpr int kReplyScans = 1000;
constexpr int kAddressSetScans = 30;
constexpr int kAddressSetTries = 6;

bool HighNibbleIs(uint8_t byte, uint8_t nibble) { return (byte & 0xF0) == nibble; }

int AwaitReply(TRunState& run, uint8_t header, TViscaWait wait) {
  switch (wait) {
    case vwAckCompletion:
      return PollRxBuffer(run, kReplyScans, 6, [header](const uint8_t* p) {
        const bool found = p[0] == header && HighNibbleIs(p[1], 0x40) && p[2] == 0xFF &&
                           p[3] == header && HighNibbleIs(p[4], 0x50) && p[5] == 0xFF;
        return found ? 0 : -1;
      });
    case vwCompletion:
      return PollRxBuffer(run, kReplyScans, 2, [header](const uint8_t* p) {
        return p[0] == header && HighNibbleIs(p[1], 0x50) ? 0 : -1;
      });
    case vwAddressSet:
      return PollRxBuffer(run, kAddressSetScans, 4, [](const uint8_t* p) {
        return p[0] == 0x88 && p[1] == 0x30 && p[2] == 0x02 && p[3] == 0xFF ? 0 : -1;
      });
    case vwNone:
      break;
  }
  return -1;
}

}  // namespace

int SendViscaCommand(TRunState& run, const tsCmdPacket& cmd, TViscaWait wait) {
  TPortExchange exchange(run);
  const ViscaFrame frame = BuildViscaFrame(cmd);
  win32::Sleep(kRxPollPauseMs);
  ClearRxBuffer(run);
  if (exchange.ComWrite(frame.data(), ViscaFrameLength(cmd)) != cmd.s32Len) return -1;
  return AwaitReply(run, ViscaReplyHeader(cmd.u8DevAddr), wait);
}

int ViscaAddressSet(TRunState& run) {
  tsCmdPacket broadcast{};
  broadcast.u8DevAddr = kViscaBroadcastAddress;
  broadcast.u8Cmd[0] = 0x30;
  broadcast.u8Cmd[1] = 0x01;
  broadcast.s32Len = 4;
  for (int attempt = 0; attempt < kAddressSetTries; ++attempt) {
    if (SendViscaCommand(run, broadcast, vwAddressSet) == 0) return 0;
  }
  return -1;
}
