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
//
// The frame is ViscaFrameLength(cmd) bytes long, so a length above 16 gives a 16-byte frame and a
// length of 0 or below an empty one; u8Cmd is never read past its 15 bytes. A length too short for
// header, pair and terminator keeps the header and as much of the pair as fits before the
// terminator, which always ends a non-empty frame (a 1-byte frame is the terminator alone).
ViscaFrame BuildViscaFrame(const tsCmdPacket& cmd, std::span<const uint8_t> categoryPair = {});

// How many bytes of the buffer BuildViscaFrame filled for `cmd`: its length, kept inside the
// 16-byte buffer.
int ViscaFrameLength(const tsCmdPacket& cmd);

// Header byte of the replies of a camera at `address`: 0x80 + 16 * address (0x90 for address 1).
uint8_t ViscaReplyHeader(int address);

// ---- Category pairs ----------------------------------------------------------------------------

inline constexpr std::size_t kViscaCategoryPairSize = 2;
using ViscaCategoryPair = std::array<uint8_t, kViscaCategoryPairSize>;
inline constexpr ViscaCategoryPair kViscaCommandCategory = {0x01, 0x04};
inline constexpr ViscaCategoryPair kViscaIrCategory = {0x01, 0x06};

// The bytes of a whole body (the category pair first) that a record holds when its sender
// supplies the pair itself.
constexpr std::span<const uint8_t> ViscaBodyAfterPair(std::span<const uint8_t> wholeBody) {
  return wholeBody.subspan(kViscaCategoryPairSize);
}

// ---- Reply classes -----------------------------------------------------------------------------
// X is the reply header of the camera's address, y the socket nibble, w any byte.

// High nibble of the second reply byte: acknowledge X 4y FF, completion X 5y FF, error X 6y .. FF.
inline constexpr uint8_t kViscaReplyClassMask = 0xF0;
inline constexpr uint8_t kViscaAckNibble = 0x40;
inline constexpr uint8_t kViscaCompletionNibble = 0x50;
inline constexpr uint8_t kViscaErrorNibble = 0x60;

// The second program's view of the byte directly before a terminator.
inline constexpr uint8_t kViscaAckSocket1 = 0x41;
inline constexpr uint8_t kViscaAckSocket2 = 0x42;
inline constexpr uint8_t kViscaCompletionSocket1 = 0x51;
inline constexpr uint8_t kViscaCompletionSocket2 = 0x52;

// Third byte of X 5y 01 FF (block accepted) and X 5y 00 FF (block refused).
inline constexpr uint8_t kDspBlockAccepted = 0x01;
inline constexpr uint8_t kDspBlockRefused = 0x00;

// Address-set reply 88 30 w FF: the camera's address is w - 1.
inline constexpr uint8_t kViscaAddressSetReplyHeader = 0x88;
inline constexpr uint8_t kViscaAddressSetCode = 0x30;
// The one reply the first program accepts: one camera at address 1.
inline constexpr std::array<uint8_t, 4> kViscaAddressSetReplyAddress1 = {0x88, 0x30, 0x02, 0xFF};

// ---- Command catalogue -------------------------------------------------------------------------
// Bodies as the first program fills u8Cmd (everything between header and terminator); a sender
// that supplies the category pair itself takes ViscaBodyAfterPair of them.

// Address-set broadcast 88 30 01 FF: the record {8, 30 01, 4} with no pair, or these four bytes.
inline constexpr std::array<uint8_t, 2> kViscaAddressSetBody = {0x30, 0x01};
inline constexpr std::array<uint8_t, 4> kViscaAddressSetBroadcast = {0x88, 0x30, 0x01, 0xFF};

// Sent at the technician's baud rate just before the link moves to 115200 baud.
inline constexpr std::array<uint8_t, 6> kViscaStartCommandBody = {0x01, 0x04, 0x75,
                                                                  0xBB, 0xCC, 0xDD};

// DSP block announce: the first program's only one, the second program's second loader
// generation; and the second program's first loader generation.
inline constexpr std::array<uint8_t, 4> kViscaBlockAnnounceBody = {0x01, 0x04, 0x99, 0xAB};
inline constexpr std::array<uint8_t, 4> kViscaBlockAnnounceLoaderGen1Body = {0x01, 0x04, 0x88,
                                                                             0xAB};

// Starts the camera-module boot loader; moves the control/motor board into its boot loader (this
// one has no category pair).
inline constexpr std::array<uint8_t, 4> kViscaCameraModuleLoaderBody = {0x01, 0x04, 0xAA, 0xAA};
inline constexpr std::array<uint8_t, 3> kViscaMotorLoaderBody = {0xAA, 0xBB, 0x00};

// Switches the camera's IR receiver off: 8a 01 06 08 03 FF, the body after kViscaIrCategory.
inline constexpr std::array<uint8_t, 2> kViscaIrOffBodyAfterPair = {0x08, 0x03};

// Version command 8a 01 04 AA EE 0w n n n n FF (w the word index, n its four nibbles); the
// bodies are built in dsp_image.h.
inline constexpr std::array<uint8_t, 4> kViscaVersionPrefix = {0x01, 0x04, 0xAA, 0xEE};
