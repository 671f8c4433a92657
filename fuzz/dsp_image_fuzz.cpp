// The DSP image checks and the block packet on any bytes. As an image, the whole input: its header
// and version bytes are those of the same image padded with zeros, and its version commands carry
// nibbles. As a block: a count (four bytes, little-endian), an address (two bytes) and the data
// bytes that follow. A count outside 0 to 75 builds nothing; any other builds 2 * count + 9 bytes:
// the address, data and sum nibbles and the terminator, zeros beyond.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "camera_link/dsp_image.h"
#include "fuzz/fuzz_check.h"

namespace {

void CheckImage(std::span<const uint8_t> image) {
  std::vector<uint8_t> padded(image.begin(), image.end());
  padded.resize(std::max(padded.size(), kDspVersionOffset + kDspVersionSize), 0);
  const DspHeader header = DspImageHeader(image);
  FUZZ_CHECK(header == DspImageHeader(padded));
  FUZZ_CHECK(std::equal(header.begin(), header.end(), padded.begin()));
  const int kind = CheckIsVSK3File(header);
  FUZZ_CHECK(kind == 0 || kind == -1);
  const DspVersionBytes version = DspImageVersionBytes(image);
  FUZZ_CHECK(version == DspImageVersionBytes(padded));
  FUZZ_CHECK(std::equal(version.begin(), version.end(), padded.begin() + kDspVersionOffset));
  for (const DspVersionWord word : {DspVersionWord::kWord0, DspVersionWord::kWord1}) {
    const DspVersionBody body = DspVersionCommandBody(word, version);
    FUZZ_CHECK(std::equal(kViscaVersionPrefix.begin(), kViscaVersionPrefix.end(), body.begin()));
    FUZZ_CHECK(body[4] == static_cast<uint8_t>(word));
    FUZZ_CHECK(std::all_of(body.begin() + 5, body.end(), [](uint8_t n) { return n < 0x10; }));
  }
}

uint16_t FromNibbles(const uint8_t* nibbles) {
  return static_cast<uint16_t>(nibbles[0] << 12 | nibbles[1] << 8 | nibbles[2] << 4 | nibbles[3]);
}

void CheckBlock(const uint8_t* data, std::size_t size) {
  if (size < 6) return;
  const auto count = static_cast<int32_t>(static_cast<uint32_t>(data[0]) | data[1] << 8 |
                                          data[2] << 16 | static_cast<uint32_t>(data[3]) << 24);
  const auto address = static_cast<uint16_t>(data[4] | data[5] << 8);
  const uint8_t* bytes = data + 6;
  const auto present = static_cast<int32_t>(size - 6);
  // A count the builder takes never runs past the bytes there are.
  const int32_t used = count >= 0 && count <= kDspMaxPacketData ? std::min(count, present) : count;

  DspPacketBuffer out;
  out.fill(0xA5);
  const int length = BuildDspBlockPacket(address, bytes, used, out);
  if (used < 0 || used > kDspMaxPacketData) {
    FUZZ_CHECK(length == 0);
    FUZZ_CHECK(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }));
    return;
  }
  FUZZ_CHECK(length == 2 * used + 9);
  FUZZ_CHECK(out[length - 1] == kViscaTerminator);
  FUZZ_CHECK(
      std::all_of(out.begin(), out.begin() + length - 1, [](uint8_t n) { return n < 0x10; }));
  FUZZ_CHECK(std::all_of(out.begin() + length, out.end(), [](uint8_t b) { return b == 0; }));
  FUZZ_CHECK(FromNibbles(out.data()) == address);
  uint16_t sum = static_cast<uint16_t>((address & 0xFF) + (address >> 8));
  for (int i = 0; i < used; ++i) {
    FUZZ_CHECK((out[4 + 2 * i] << 4 | out[5 + 2 * i]) == bytes[i]);
    sum = static_cast<uint16_t>(sum + bytes[i]);
  }
  FUZZ_CHECK(FromNibbles(out.data() + 4 + 2 * used) == sum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  CheckImage(std::span<const uint8_t>(data, size));
  CheckBlock(data, size);
  return 0;
}
