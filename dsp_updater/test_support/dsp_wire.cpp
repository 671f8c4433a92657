/*
 * Builds the bytes tests compare with the wire. DSP image files get a fixed header and a payload
 * pattern. VISCA frames cover address set, announce, IR off and version, and block packets come
 * from the shared BuildDspBlockPacket. Blocks puts an announce before each packet from
 * BlockPackets, so a whole download can be matched against what the camera heard. Count tells how
 * often one frame occurs in such a capture.
 */
#include "dsp_updater/test_support/dsp_wire.h"

#include <algorithm>

namespace updater_test {

Bytes DspImageFile(std::size_t payloadSize, const DspVersionBytes& version, bool withVersion) {
  // With the version, the file runs to the end of the version bytes; without it, it stops right
  // after the payload. Every byte not set below stays 0.
  Bytes image(withVersion ? kDspVersionOffset + kDspVersionSize : kDspPayloadOffset + payloadSize,
              0x00);
  image[0] = 0xFF;
  image[1] = 0xFF;
  image[2] = 0xDD;
  for (std::size_t i = 0; i < payloadSize; ++i) {
    // The i/251 term makes bytes 256 apart always differ, for example i=0 gives 7 and i=251 gives
    // 7287 mod 256 = 119, so a block sent at the wrong offset does not match.
    image[kDspPayloadOffset + i] = static_cast<uint8_t>(i * 29 + i / 251 + 7);
  }
  if (withVersion) std::copy(version.begin(), version.end(), image.begin() + kDspVersionOffset);
  return image;
}

Bytes SmallDspImage() {
  return DspImageFile(7 * kDspBlockSize, {}, false);
}

Bytes Payload(const Bytes& image) {
  // Clipping to kDspPayloadEnd drops the version bytes. A file that ends at or before the payload
  // offset gives an empty payload.
  const std::size_t end = std::min(image.size(), kDspPayloadEnd);
  return end > kDspPayloadOffset ? Bytes(image.begin() + kDspPayloadOffset, image.begin() + end)
                                 : Bytes();
}

Bytes Broadcast() {
  return {kViscaAddressSetBroadcast.begin(), kViscaAddressSetBroadcast.end()};
}

Bytes Announce(uint8_t code) {
  return {0x81, 0x01, 0x04, code, 0xAB, 0xFF};
}

Bytes IrOff() {
  return {0x81, 0x01, 0x06, 0x08, 0x03, 0xFF};
}

Bytes Version(DspVersionWord word, const DspVersionBytes& version) {
  Bytes frame = {0x81};
  const DspVersionBody body = DspVersionCommandBody(word, version);
  frame.insert(frame.end(), body.begin(), body.end());
  frame.push_back(0xFF);
  return frame;
}

Bytes Packet(uint16_t address, std::span<const uint8_t> data) {
  DspPacketBuffer buffer{};
  const int length =
      BuildDspBlockPacket(address, data.data(), static_cast<int>(data.size()), buffer);
  return Bytes(buffer.begin(), buffer.begin() + length);
}

std::vector<Bytes> BlockPackets(const Bytes& payload, std::size_t count) {
  std::vector<Bytes> packets;
  for (std::size_t k = 0; k < count; ++k) {
    // Past the payload's end the offset is held at its size, so n is 0 and those blocks get
    // packets with no data.
    const std::size_t offset = std::min(k * kDspBlockSize, payload.size());
    const std::size_t n = std::min(kDspBlockSize, payload.size() - offset);
    packets.push_back(Packet(DspBlockAddress(k), std::span(payload).subspan(offset, n)));
  }
  return packets;
}

Bytes Blocks(uint8_t code, const Bytes& payload) {
  Bytes bytes;
  // Always kDspBlockCount blocks, whatever the payload's size, matching the full download the
  // program sends even for a small image.
  for (const Bytes& packet : BlockPackets(payload, kDspBlockCount)) {
    Append(bytes, Announce(code));
    Append(bytes, packet);
  }
  return bytes;
}

void Append(Bytes& to, const Bytes& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

std::size_t Count(const Bytes& bytes, const Bytes& part) {
  std::size_t count = 0;
  // The search restarts one byte after each match, so overlapping matches count: {1,1} in {1,1,1}
  // counts 2.
  for (auto at = bytes.begin();
       (at = std::search(at, bytes.end(), part.begin(), part.end())) != bytes.end(); ++at) {
    ++count;
  }
  return count;
}

}  // namespace updater_test
