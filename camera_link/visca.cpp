#include "camera_link/visca.h"

#include <algorithm>

// Header and terminator leave room for at most 14 bytes of u8Cmd.
static_assert(kViscaFrameBufferSize - 2 <= sizeof(tsCmdPacket::u8Cmd));

int ViscaFrameLength(const tsCmdPacket& cmd) {
  return std::clamp(cmd.s32Len, 0, static_cast<int32_t>(kViscaFrameBufferSize));
}

ViscaFrame BuildViscaFrame(const tsCmdPacket& cmd, std::span<const uint8_t> categoryPair) {
  ViscaFrame frame;
  frame.fill(kViscaTerminator);
  // Everything before the terminator; the terminator itself is the preset 0xFF.
  const int bodyEnd = ViscaFrameLength(cmd) - 1;
  int pos = 0;
  if (pos < bodyEnd) frame[pos++] = static_cast<uint8_t>(kViscaHeaderBase + cmd.u8DevAddr);
  for (const uint8_t byte : categoryPair) {
    if (pos >= bodyEnd) break;
    frame[pos++] = byte;
  }
  if (pos < bodyEnd) std::copy_n(cmd.u8Cmd, bodyEnd - pos, frame.begin() + pos);
  return frame;
}

uint8_t ViscaReplyHeader(int address) {
  return static_cast<uint8_t>(kViscaHeaderBase + 16u * static_cast<unsigned>(address));
}
