/*
 * Reads the header and version bytes out of a DSP image and checks the header's byte sum. It also
 * encodes VISCA command bodies: version words and data blocks are spread into 4-bit nibbles, high
 * nibble first. Block packets additionally carry a checksum and a terminator.
 */
#include "camera_link/dsp_image.h"

#include <algorithm>
#include <numeric>

namespace {

// `size` bytes of `image` from `offset` on, zero where the image has ended.
template <std::size_t size>
std::array<uint8_t, size> BytesAt(std::span<const uint8_t> image, std::size_t offset) {
  // The array is value-initialised, so bytes past the image's end stay zero, and an offset at or
  // beyond the end gives all zeros.
  std::array<uint8_t, size> bytes{};
  if (offset < image.size()) {
    const auto present = image.subspan(offset, std::min(size, image.size() - offset));
    std::copy(present.begin(), present.end(), bytes.begin());
  }
  return bytes;
}

// The four nibbles of a 16-bit value, most significant first.
uint8_t* PutNibbles(uint16_t value, uint8_t* out) {
  // For example, 0x12AB gives 01 02 0A 0B. The returned pointer is just past the fourth nibble, so
  // callers can keep writing from it.
  for (int shift = 12; shift >= 0; shift -= 4) *out++ = (value >> shift) & 0x0F;
  return out;
}

}  // namespace

DspHeader DspImageHeader(std::span<const uint8_t> image) {
  return BytesAt<kDspHeaderSize>(image, 0);
}

int CheckIsVSK3File(std::span<const uint8_t, kDspHeaderSize> header) {
  // The lambda wraps the sum at 16 bits.
  const uint16_t sum = std::accumulate(header.begin(), header.end(), uint16_t{0},
                                       [](uint16_t s, uint8_t b) { return uint16_t(s + b); });
  return sum == kDspHeaderSum ? 0 : -1;
}

DspVersionBytes DspImageVersionBytes(std::span<const uint8_t> image) {
  return BytesAt<kDspVersionSize>(image, kDspVersionOffset);
}

DspVersionBody DspVersionCommandBody(DspVersionWord word, const DspVersionBytes& version) {
  const std::size_t low = word == DspVersionWord::kWord0 ? 0 : 2;
  // Version words are little-endian: kWord0 reads bytes 0 and 1, and any other word reads bytes 2
  // and 3. For example, bytes 34 12 give 0x1234.
  const uint16_t value = static_cast<uint16_t>(version[low] | version[low + 1] << 8);
  DspVersionBody body{};
  auto* out = std::copy(kViscaVersionPrefix.begin(), kViscaVersionPrefix.end(), body.begin());
  *out++ = static_cast<uint8_t>(word);
  PutNibbles(value, out);
  return body;
}

DspVersionBodyAfterPair DspVersionCommandBodyAfterPair(DspVersionWord word,
                                                       const DspVersionBytes& version) {
  const DspVersionBody whole = DspVersionCommandBody(word, version);
  const auto tail = ViscaBodyAfterPair(whole);
  DspVersionBodyAfterPair body;
  std::copy(tail.begin(), tail.end(), body.begin());
  return body;
}

int BuildDspBlockPacket(uint16_t address, const uint8_t* data, int count,
                        std::span<uint8_t, kDspPacketBufferSize> out) {
  std::fill(out.begin(), out.end(), 0);
  // The buffer is zeroed before the range check, so a rejected count leaves it all zero and
  // returns a length of 0.
  if (count < 0 || count > kDspMaxPacketData) return 0;

  // The checksum starts from the address's two bytes and adds each data byte, wrapping at 16 bits.
  uint16_t sum = static_cast<uint16_t>((address & 0xFF) + (address >> 8));
  uint8_t* pos = PutNibbles(address, out.data());
  for (const uint8_t byte : std::span(data, static_cast<std::size_t>(count))) {
    sum = static_cast<uint16_t>(sum + byte);
    *pos++ = byte >> 4;
    *pos++ = byte & 0x0F;
  }
  pos = PutNibbles(sum, pos);
  *pos = kViscaTerminator;
  // The length is four address nibbles, two per data byte, four checksum nibbles and the
  // terminator. For a count of 16 that is 4 + 32 + 4 + 1 = 41.
  return 2 * count + 9;
}
