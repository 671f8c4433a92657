// The VISCA frame builder on any command record: the address byte, the 15 command bytes and the
// length (little-endian), then a byte that chooses the category pair (0 none, 1 01 04, 2 01 06,
// else the two bytes that follow). The frame is as long as its length allows inside 16 bytes; it
// is the header, the pair and the record's bytes, ended by the terminator, and 0xFF beyond.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "camera_link/visca.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  uint8_t bytes[23] = {};
  std::memcpy(bytes, data, std::min(size, sizeof bytes));
  tsCmdPacket record{};
  record.u8DevAddr = bytes[0];
  std::memcpy(record.u8Cmd, bytes + 1, sizeof record.u8Cmd);
  uint32_t length = 0;
  for (int i = 3; i >= 0; --i) length = length << 8 | bytes[16 + i];
  record.s32Len = static_cast<int32_t>(length);
  std::vector<uint8_t> pair;
  switch (bytes[20]) {
    case 0:
      break;
    case 1:
      pair.assign(kViscaCommandCategory.begin(), kViscaCommandCategory.end());
      break;
    case 2:
      pair.assign(kViscaIrCategory.begin(), kViscaIrCategory.end());
      break;
    default:
      pair.assign(bytes + 21, bytes + 23);
  }

  const ViscaFrame frame = BuildViscaFrame(record, pair);
  const int frameLength = ViscaFrameLength(record);
  FUZZ_CHECK(frameLength >= 0 && frameLength <= static_cast<int>(frame.size()));
  if (record.s32Len >= 0 && record.s32Len <= static_cast<int32_t>(frame.size())) {
    FUZZ_CHECK(frameLength == record.s32Len);
  }
  for (std::size_t i = frameLength; i < frame.size(); ++i) FUZZ_CHECK(frame[i] == kViscaTerminator);
  if (frameLength == 0) return 0;
  FUZZ_CHECK(frame[frameLength - 1] == kViscaTerminator);
  if (frameLength == 1) return 0;
  FUZZ_CHECK(frame[0] == static_cast<uint8_t>(kViscaHeaderBase + record.u8DevAddr));
  std::vector<uint8_t> body = pair;
  body.insert(body.end(), record.u8Cmd, record.u8Cmd + sizeof record.u8Cmd);
  FUZZ_CHECK(std::equal(frame.begin() + 1, frame.begin() + frameLength - 1, body.begin()));
  return 0;
}
