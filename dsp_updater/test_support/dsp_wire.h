// For tests: DSP images and the bytes the updater sends for them, built from the shared formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "camera_link/dsp_image.h"

namespace updater_test {

using Bytes = std::vector<uint8_t>;

// A DSP image: header FF FF DD (sum 731), `payloadSize` bytes of a pattern at offset 132, and
// the version bytes at 31947 when `withVersion` (the file then has 31951 bytes; else it ends
// with the payload).
Bytes DspImageFile(std::size_t payloadSize, const DspVersionBytes& version, bool withVersion);
// A file that ends after seven blocks of payload: the rest of the 382 blocks go empty and the
// version bytes are 0. The same exchanges as a full image in a tenth of the line time, for tests
// about the exchanges rather than the payload.
Bytes SmallDspImage();
inline constexpr DspVersionBytes kSmallDspImageVersion = {0, 0, 0, 0};
// The payload of such an image, as the camera should hold it.
Bytes Payload(const Bytes& image);

// What goes to the camera at address 1.
Bytes Broadcast();
Bytes Announce(uint8_t code);  // 0x88 or 0x99
Bytes IrOff();
Bytes Version(DspVersionWord word, const DspVersionBytes& version);
Bytes Packet(uint16_t address, std::span<const uint8_t> data);

// The packets of the first `count` blocks from 0x0080 with the payload's bytes (64 a block, what
// is left, then none).
std::vector<Bytes> BlockPackets(const Bytes& payload, std::size_t count);
// The blocks of a download in order: announce `code`, then the packet, for every block from
// 0x0080 below 0x6000.
Bytes Blocks(uint8_t code, const Bytes& payload);

void Append(Bytes& to, const Bytes& bytes);
// How many times `part` occurs in `bytes`.
std::size_t Count(const Bytes& bytes, const Bytes& part);

}  // namespace updater_test
