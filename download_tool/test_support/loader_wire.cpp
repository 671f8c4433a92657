/*
 * Builds the exact bytes the boot-loader client should write, and the answers a scripted loader
 * gives back. Each packet is a length byte, a checksum byte, a command byte and then a payload.
 * CleanDownload strings packets together in the expected order. KindOf classifies each write, and
 * LoaderAnswers counts writes per kind before handing them to the test's script.
 */
#include "download_tool/test_support/loader_wire.h"

#include <algorithm>
#include <map>
#include <memory>

namespace download_test {

const Bytes kPing = {0x03, 0x20, 0x20};
const Bytes kGetStatus = {0x03, 0x23, 0x23, 0xCC};
const Bytes kReset = {0x03, 0x25, 0x25};

Bytes Image(std::size_t size) {
  Bytes image(size);
  // The index is taken modulo 256, giving 7, 20, 33, and so on, so neighbouring bytes differ.
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 13 + 7);
  return image;
}

void Append(Bytes& wire, const Bytes& bytes) {
  wire.insert(wire.end(), bytes.begin(), bytes.end());
}

Bytes SendData(const Bytes& image, std::size_t offset, std::size_t n) {
  // Byte 0 is the length n + 3, byte 1 is the sum of the command and data bytes modulo 256, and
  // byte 2 is the command. For example, one data byte 0x10 gives {0x04, 0x34, 0x24, 0x10}.
  Bytes packet = {static_cast<uint8_t>(n + 3), 0x24, 0x24};
  for (std::size_t i = 0; i < n; ++i) {
    packet[1] = static_cast<uint8_t>(packet[1] + image[offset + i]);
    packet.push_back(image[offset + i]);
  }
  return packet;
}

Bytes Download(uint32_t size) {
  // The 0x00001000 address and the big-endian size follow command 0x21. The checksum at [1] sums
  // indexes 2 to 10, so size 0x100 gives 0x21 + 0x10 + 0x01 = 0x32.
  Bytes packet = {0x0B,
                  0,
                  0x21,
                  0x00,
                  0x00,
                  0x10,
                  0x00,
                  static_cast<uint8_t>(size >> 24),
                  static_cast<uint8_t>(size >> 16),
                  static_cast<uint8_t>(size >> 8),
                  static_cast<uint8_t>(size)};
  int sum = 0;
  for (std::size_t i = 2; i < packet.size(); ++i) sum += packet[i];
  packet[1] = static_cast<uint8_t>(sum);
  return packet;
}

Bytes CleanDownload(const Bytes& image) {
  Bytes wire = kPing;
  Append(wire, Download(static_cast<uint32_t>(image.size())));
  Append(wire, kGetStatus);
  // The image goes out in 76-byte pieces, each followed by a GET_STATUS. A 200-byte image gives
  // pieces of 76, 76 and 48.
  for (std::size_t offset = 0; offset < image.size(); offset += 76) {
    Append(wire, SendData(image, offset, std::min<std::size_t>(76, image.size() - offset)));
    Append(wire, kGetStatus);
  }
  Append(wire, kReset);
  return wire;
}

namespace {

LoaderPacket KindOf(const Bytes& written) {
  // The single resync byte is tested first. SEND_DATA needs a length byte equal to the write's
  // size and at least 4 bytes, so at least one data byte.
  if (written == Bytes{0x03}) return LoaderPacket::kResyncByte;
  if (written == kPing) return LoaderPacket::kPing;
  if (written == kGetStatus) return LoaderPacket::kGetStatus;
  if (written == kReset) return LoaderPacket::kReset;
  if (written.size() == 11 && written[2] == 0x21) return LoaderPacket::kDownload;
  if (written.size() >= 4 && written[0] == written.size() && written[2] == 0x24) {
    return LoaderPacket::kSendData;
  }
  return LoaderPacket::kOther;
}

}  // namespace

Bytes LoaderAck() {
  return {0x00, 0xCC};
}

Bytes LoaderStatus(uint8_t status) {
  return {0x00, 0xCC, 0x03, status, status};
}

Bytes LoaderAnswer(LoaderPacket packet) {
  switch (packet) {
    case LoaderPacket::kGetStatus:
      return LoaderStatus(0x40);
    case LoaderPacket::kResyncByte:
    case LoaderPacket::kOther:
      return {};
    default:
      return LoaderAck();
  }
}

InstantLine::Answer LoaderAnswers(LoaderScript script) {
  // The map sits behind a shared_ptr so every copy of the returned function shares one set of
  // counts. A kind's first packet finds 0 and is passed nth 1.
  auto counts = std::make_shared<std::map<LoaderPacket, int>>();
  return [script = std::move(script), counts](const Bytes& written) {
    const LoaderPacket packet = KindOf(written);
    return script(packet, ++(*counts)[packet]);
  };
}

}  // namespace download_test
