/*
 * Builds the inputs of the pan/tilt tests. MotorHexImage makes Intel HEX data records through
 * HexRecord and adds the end record. WithLineFeeds turns each CR LF into a line feed, as a
 * text-mode read gives the file. LoaderBytes fills a buffer with a repeating pattern.
 */
#include "dsp_updater/test_support/motor_image.h"

#include <cstdio>

namespace updater_test {
namespace {

constexpr int kRecordBytes = 16;

std::string HexRecord(unsigned address, unsigned type, const std::vector<uint8_t>& data) {
  // The checksum covers the byte count, both address bytes and the type, and the data bytes are
  // added below.
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
  char field[16];
  std::snprintf(field, sizeof field, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address,
                type);
  std::string record = field;
  for (uint8_t byte : data) {
    std::snprintf(field, sizeof field, "%02X", byte);
    record += field;
    sum += byte;
  }
  // Two's complement of the low byte: the end record sums to 1 and gets FF, giving ":00000001FF".
  std::snprintf(field, sizeof field, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return record + field;
}

}  // namespace

std::string MotorHexImage(int records, std::string_view lineEnd) {
  std::string image;
  for (int r = 0; r < records; ++r) {
    std::vector<uint8_t> data(kRecordBytes);
    for (int i = 0; i < kRecordBytes; ++i) data[i] = static_cast<uint8_t>(r * 7 + i * 13);
    // Addresses wrap at 16 bits, so record 4096 would start again at address 0.
    image += HexRecord(static_cast<unsigned>(r * kRecordBytes) & 0xFFFF, 0, data);
    image += lineEnd;
  }
  return image + HexRecord(0, 1, {}) + std::string(lineEnd);
}

std::string WithLineFeeds(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped: a lone CR stays, and "\r\r\n" becomes "\r\n".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::vector<uint8_t> LoaderBytes(std::size_t size) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + i / 256);
  return bytes;
}

}  // namespace updater_test
