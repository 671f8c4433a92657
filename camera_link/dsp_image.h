// DSP image layout, its kind test, block addresses, the block packet and the version commands
// built from an image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "camera_link/visca.h"

// ---- Image layout ------------------------------------------------------------------------------

inline constexpr std::size_t kDspHeaderSize = 12;
inline constexpr uint16_t kDspHeaderSum = 731;
inline constexpr std::size_t kDspPayloadOffset = 132;
inline constexpr std::size_t kDspBlockSize = 64;
inline constexpr std::size_t kDspBlockCount = 382;
inline constexpr std::size_t kDspPayloadSize = kDspBlockSize * kDspBlockCount;  // 24448
// The smallest image that holds a complete payload.
inline constexpr std::size_t kDspPayloadEnd = kDspPayloadOffset + kDspPayloadSize;  // 24580
inline constexpr std::size_t kDspVersionOffset = 31947;
inline constexpr std::size_t kDspVersionSize = 4;

// Block k goes to kDspFirstBlockAddress + 64 * k; the addresses stay below kDspAddressLimit.
inline constexpr uint16_t kDspFirstBlockAddress = 0x0080;
inline constexpr uint16_t kDspAddressLimit = 0x6000;

using DspHeader = std::array<uint8_t, kDspHeaderSize>;
using DspVersionBytes = std::array<uint8_t, kDspVersionSize>;

// The 12 header bytes of `image`; bytes beyond its end count as 0.
DspHeader DspImageHeader(std::span<const uint8_t> image);

// 0 when the unsigned 16-bit sum of the 12 header bytes is 731 (a DSP image), else -1.
int CheckIsVSK3File(std::span<const uint8_t, kDspHeaderSize> header);

// Device address of block k (0 to 381): 0x0080 + 64 * k.
constexpr uint16_t DspBlockAddress(std::size_t k) {
  return static_cast<uint16_t>(kDspFirstBlockAddress + kDspBlockSize * k);
}

// ---- Version commands --------------------------------------------------------------------------

// V0..V3 from offset 31947 of `image`; bytes beyond its end count as 0.
DspVersionBytes DspImageVersionBytes(std::span<const uint8_t> image);

// Word 0 carries V1 V0, word 1 carries V3 V2 (each pair a little-endian 16-bit number).
enum class DspVersionWord : uint8_t { kWord0 = 0, kWord1 = 1 };

inline constexpr std::size_t kDspVersionBodySize = 9;
using DspVersionBody = std::array<uint8_t, kDspVersionBodySize>;
using DspVersionBodyAfterPair = std::array<uint8_t, kDspVersionBodySize - kViscaCategoryPairSize>;

// 01 04 AA EE 0w n n n n: the word's four nibbles, most significant first (whole-body filling).
DspVersionBody DspVersionCommandBody(DspVersionWord word, const DspVersionBytes& version);

// AA EE 0w n n n n: the same body for a sender that supplies the pair 01 04 itself.
DspVersionBodyAfterPair DspVersionCommandBodyAfterPair(DspVersionWord word,
                                                       const DspVersionBytes& version);

// The announce bodies are kViscaBlockAnnounceBody and kViscaBlockAnnounceLoaderGen1Body.

// ---- Block packet ------------------------------------------------------------------------------

inline constexpr std::size_t kDspPacketBufferSize = 160;
inline constexpr int kDspMaxPacketData = 75;
using DspPacketBuffer = std::array<uint8_t, kDspPacketBufferSize>;

// Writes the packet for device address `address` and `count` data bytes into the zeroed buffer:
// the address nibbles, two nibbles per data byte, the nibbles of the 16-bit sum of both address
// bytes and the data bytes, and the terminator 0xFF. Returns its length 2 * count + 9.
//
// A count outside 0 to 75 does not fit the buffer: nothing is built, the buffer is left zeroed and
// the result is 0, so that a sender writes nothing and its block fails rather than a cut block
// being accepted.
int BuildDspBlockPacket(uint16_t address, const uint8_t* data, int count,
                        std::span<uint8_t, kDspPacketBufferSize> out);
