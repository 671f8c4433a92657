// VISCA command record, frame builder, reply classes and the command catalogue shared by both
// programs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// A caller zeroes the record, sets the address, the command bytes and the length of the whole
// frame (header and terminator included, at most 16), and hands it to a sender.
struct tsCmdPacket {
  uint8_t u8DevAddr;
  uint8_t u8Cmd[15];
  int32_t s32Len;
};

inline constexpr std::size_t kViscaFrameBufferSize = 16;
using ViscaFrame = std::array<uint8_t, kViscaFrameBufferSize>;

inline constexpr uint8_t kViscaHeaderBase = 0x80;
inline constexpr uint8_t kViscaTerminator = 0xFF;
inline constexpr uint8_t kViscaBroadcastAddress = 8;

// The frame of `cmd` in a 16-byte buffer preset to 0xFF. `categoryPair` is empty (the record holds
// the whole body) or two bytes that go before the record's bytes (01 04, 01 06).
ViscaFrame BuildViscaFrame(const tsCmdPacket& cmd, std::span<const uint8_t> categoryPair = {});

// How many bytes of the buffer BuildViscaFrame filled for `cmd`: its length, kept inside the
// 16-byte buffer.
int ViscaFrameLength(const tsCmdPacket& cmd);

// Header byte of the replies of a camera at `address`: 0x80 + 16 * address (0x90 for address 1).
uint8_t ViscaReplyHeader(int address);
