/*
 * Sends VISCA commands and waits for their replies in the run's receive buffer. SendViscaCommand
 * pauses, clears the buffer, writes the frame, then polls the buffer through PollRxBuffer with the
 * reply size and matcher for the wait kind. ViscaAddressSet broadcasts the address-set command up
 * to kAddressSetTries times. Results are 0 on success and -1 otherwise.
 */
#include "download_tool/visca_channel.h"

#include <algorithm>

#include "download_tool/port_exchange.h"
#include "download_tool/rx_buffer.h"
#include "platform/win32/threads.h"

namespace {

constexpr int kReplyScans = 1000;
constexpr int kAddressSetScans = 30;
constexpr int kAddressSetTries = 6;
constexpr win32::DWORD kPauseBeforeClearMs = 2;

bool HighNibbleIs(uint8_t byte, uint8_t nibble) {
  return (byte & kViscaReplyClassMask) == nibble;
}

int AwaitReply(TRunState& run, uint8_t header, TViscaWait wait) {
  if (wait == vwNone) return -1;
  // An address-set reply gets 30 scans, and every other wait gets 1000.
  const int scans = wait == vwAddressSet ? kAddressSetScans : kReplyScans;
  return PollRxBuffer(run, scans, ViscaReplySize(wait), [wait, header](const uint8_t* p) {
    return MatchViscaReply(wait, header, p);
  });
}

}  // namespace

int ViscaReplySize(TViscaWait wait) {
  switch (wait) {
    case vwAckCompletion:
      // Acknowledgement and completion are matched as two 3-byte replies; completion alone checks
      // only its first 2 bytes.
      return 6;
    case vwCompletion:
      return 2;
    case vwAddressSet:
      return static_cast<int>(kViscaAddressSetReplyAddress1.size());
    case vwNone:
      break;
  }
  return 0;
}

int MatchViscaReply(TViscaWait wait, uint8_t header, const uint8_t* p) {
  switch (wait) {
    case vwAckCompletion: {
      // Only the high nibble of the second and fifth bytes is compared, so any low nibble in those
      // bytes matches.
      const bool found = p[0] == header && HighNibbleIs(p[1], kViscaAckNibble) &&
                         p[2] == kViscaTerminator && p[3] == header &&
                         HighNibbleIs(p[4], kViscaCompletionNibble) && p[5] == kViscaTerminator;
      return found ? 0 : -1;
    }
    case vwCompletion:
      return p[0] == header && HighNibbleIs(p[1], kViscaCompletionNibble) ? 0 : -1;
    case vwAddressSet:
      return std::equal(kViscaAddressSetReplyAddress1.begin(), kViscaAddressSetReplyAddress1.end(),
                        p)
                 ? 0
                 : -1;
    case vwNone:
      break;
  }
  return -1;
}

tsCmdPacket MakeViscaCommand(uint8_t address, std::span<const uint8_t> body) {
  tsCmdPacket cmd{};
  cmd.u8DevAddr = address;
  // The body is cut to kViscaFrameBufferSize - 2 bytes, and s32Len counts 2 bytes beyond it. For
  // example, a 3-byte body gives s32Len 5.
  const std::size_t length = std::min(body.size(), kViscaFrameBufferSize - 2);
  std::copy_n(body.begin(), length, cmd.u8Cmd);
  cmd.s32Len = static_cast<int32_t>(length + 2);
  return cmd;
}

int SendViscaCommand(TRunState& run, const tsCmdPacket& cmd, TViscaWait wait) {
  TPortExchange exchange(run);
  const ViscaFrame frame = BuildViscaFrame(cmd);
  win32::Sleep(kPauseBeforeClearMs);
  // The buffer is cleared just before the write, so the match runs only on bytes that arrived
  // after it.
  ClearRxBuffer(run);
  // A short write returns -1 without polling.
  if (exchange.ComWrite(frame.data(), ViscaFrameLength(cmd)) != cmd.s32Len) return -1;
  return AwaitReply(run, ViscaReplyHeader(cmd.u8DevAddr), wait);
}

int ViscaAddressSet(TRunState& run) {
  const tsCmdPacket broadcast = MakeViscaCommand(kViscaBroadcastAddress, kViscaAddressSetBody);
  for (int attempt = 0; attempt < kAddressSetTries; ++attempt) {
    // Each try sends the command again, with its own pause and its own buffer clear.
    if (SendViscaCommand(run, broadcast, vwAddressSet) == 0) return 0;
  }
  return -1;
}
