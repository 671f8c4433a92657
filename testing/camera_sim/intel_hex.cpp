/*
 * Checks Intel HEX records given as text. HexRecordSize tells a streaming reader from the length
 * field how many characters a record will take, so it knows when the record is complete.
 * CheckHexRecord then classes the finished record as data, end of file or bad.
 */
#include "testing/camera_sim/intel_hex.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace camera_sim {

namespace {

std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

}  // namespace

// Needs at least three characters. Besides its data, a record has ':' plus five two-character
// fields (count, two-byte address, type and checksum), giving the fixed 11. For example, LL = 0x10
// gives 11 + 32 = 43.
std::size_t HexRecordSize(std::string_view start) {
  const auto high = HexDigit(start[1]);
  const auto low = HexDigit(start[2]);
  if (!high || !low) return 0;
  return 11 + 2 * static_cast<std::size_t>(*high << 4 | *low);
}

HexRecord CheckHexRecord(std::string_view record) {
  if (record.size() < 11 || record.front() != ':' || record.size() % 2 == 0) {
    return HexRecord::kBad;
  }
  std::vector<uint8_t> bytes;
  for (std::size_t i = 1; i < record.size(); i += 2) {
    const auto high = HexDigit(record[i]);
    const auto low = HexDigit(record[i + 1]);
    if (!high || !low) return HexRecord::kBad;
    bytes.push_back(static_cast<uint8_t>(*high << 4 | *low));
  }
  const std::size_t length = bytes[0];
  const uint8_t type = bytes[3];
  uint8_t sum = 0;
  for (uint8_t byte : bytes) sum = static_cast<uint8_t>(sum + byte);
  // The byte count must equal LL plus one count, two address, one type and one checksum byte.
  if (bytes.size() != length + 5 || type > 0x05 || sum != 0) return HexRecord::kBad;
  return type == 0x01 ? HexRecord::kEndOfFile : HexRecord::kData;
}

}  // namespace camera_sim
