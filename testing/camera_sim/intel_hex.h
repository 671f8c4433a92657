// One record of an Intel HEX text, ":LLAAAATT<data>CC" without its line end.
#pragma once

#include <cstddef>
#include <string_view>

namespace camera_sim {

enum class HexRecord { kData, kEndOfFile, kBad };

// The number of characters of the record that `start` begins (":LL" at least), from its length
// field; 0 when that field is no hex number.
std::size_t HexRecordSize(std::string_view start);

// kBad when a character is no hex digit, the length does not match LL, the type is not 00..05 or
// the checksum does not bring the sum of all bytes to 0.
HexRecord CheckHexRecord(std::string_view record);

}  // namespace camera_sim
