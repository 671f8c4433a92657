// The "Setting.ini" reader on any bytes, taken as the whole file beside the program, loaded as at
// start-up while the rows still hold values from before (texts 256 bytes long without an end, the
// debug row a number of its own). Afterwards:
// - every text row ends within its 256 bytes, holds no line feed and no carriage return at its
//   end (unless it was cut at 255 characters, where a carriage return inside a longer value may
//   come to stand last); each row's other fields are zero;
// - row 0 holds the default version name, whatever the file says;
// - the debug row holds the number read from the first line holding its key, or its value from
//   before when no number can be read there, or 0 when no line holds the key;
// - the loader file row is what the reading below gives, or the default name when no line
//   holds its key;
// - the file, readable, is never written.
// The reading, made here on its own: the file is read in pieces as a line reader with a buffer of
// 1024 bytes gives them (up to and with a line feed, or 1023 bytes, or the end of the file), each
// piece seen up to its first NUL byte. In each piece the debug key and then the loader key are
// looked for, in any case, each only until a piece has given it; the first found takes the piece,
// and its value is what follows the key's first place. A text value ends before its first line
// feed, loses every carriage return at its end and keeps its first 255 characters. A number is
// read as "%d" reads it: white space skipped, a sign, decimal digits; none, or one that an int
// cannot hold, is no number.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "dsp_updater/LogFunc.h"
#include "fuzz/fuzz_check.h"
#include "platform/cvi/utility.h"
#include "testing/pty/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDebugKey = "Release/Debug Mode = ";
constexpr std::string_view kLoaderKey = "Flash API File Name: ";
constexpr std::size_t kPieceLength = 1023;
constexpr std::size_t kLongestText = 255;
constexpr int32_t kDebugBefore = -424242;

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

std::size_t FindAnyCase(std::string_view text, std::string_view key) {
  for (std::size_t at = 0; at + key.size() <= text.size(); ++at) {
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i) {
      same = Lower(text[at + i]) == Lower(key[i]);
    }
    if (same) return at;
  }
  return std::string_view::npos;
}

struct Reading {
  std::optional<std::string> debug, loader;  // the value text after each key, when found
};

Reading Read(std::string_view file) {
  Reading reading;
  for (std::size_t start = 0; start < file.size();) {
    std::size_t length = std::min(file.size() - start, kPieceLength);
    const std::size_t lineFeed = file.substr(start, length).find('\n');
    if (lineFeed != std::string_view::npos) length = lineFeed + 1;
    std::string_view piece = file.substr(start, length);
    piece = piece.substr(0, piece.find('\0'));
    start += length;
    for (auto [key, value] :
         {std::pair{kDebugKey, &reading.debug}, {kLoaderKey, &reading.loader}}) {
      if (value->has_value()) continue;
      const std::size_t at = FindAnyCase(piece, key);
      if (at == std::string_view::npos) continue;
      *value = std::string(piece.substr(at + key.size()));
      break;
    }
  }
  return reading;
}

std::string TextValue(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return std::string(text.substr(0, kLongestText));
}

std::optional<int32_t> Number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() &&
         std::string_view(" \t\n\v\f\r").find(text[i]) != std::string_view::npos) {
    ++i;
  }
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  if (i == text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  const int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

bool AllZero(const void* bytes, std::size_t size) {
  const auto* begin = static_cast<const unsigned char*>(bytes);
  return std::all_of(begin, begin + size, [](unsigned char b) { return b == 0; });
}

// A text row as the reader must leave it; its text.
std::string CheckedText(int row) {
  const SystemDefParam& param = ts_SystemDefParamGp[row];
  const void* end = std::memchr(param.cStr, '\0', sizeof param.cStr);
  FUZZ_CHECK(end != nullptr);
  const std::string text(param.cStr);
  FUZZ_CHECK(text.find('\n') == std::string::npos);
  FUZZ_CHECK(text.empty() || text.back() != '\r' || text.size() == kLongestText);
  FUZZ_CHECK(param.s32Val == 0 && AllZero(&param.f32Val, sizeof param.f32Val));
  return text;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const pty::TempFolder folder;
  cvi::SetProjectDir(folder.Path().string());
  const std::string file(reinterpret_cast<const char*>(data), size);
  const fs::path path = folder.Path() / "Setting.ini";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

  std::memset(ts_SystemDefParamGp, 0, sizeof ts_SystemDefParamGp);
  std::memset(ts_SystemDefParamGp[PARAM_VERSION_NAME].cStr, 'v', sizeof(SystemDefParam::cStr));
  std::memset(ts_SystemDefParamGp[PARAM_FLASH_API_FILE].cStr, 'f', sizeof(SystemDefParam::cStr));
  ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = kDebugBefore;

  FUZZ_CHECK(IntLoad_DefSetting() == 1);

  FUZZ_CHECK(CheckedText(PARAM_VERSION_NAME) == "Orvo DSP FW Download Ver 2.0.2");
  const Reading reading = Read(file);
  const std::string loader = CheckedText(PARAM_FLASH_API_FILE);
  FUZZ_CHECK(loader == (reading.loader ? TextValue(*reading.loader) : "Tavrin_QLD.bin"));

  const SystemDefParam& debug = ts_SystemDefParamGp[PARAM_DEBUG_MODE];
  const int32_t expected = reading.debug ? Number(*reading.debug).value_or(kDebugBefore) : 0;
  FUZZ_CHECK(debug.s32Val == expected);
  FUZZ_CHECK(AllZero(debug.cStr, sizeof debug.cStr) && AllZero(&debug.f32Val, sizeof debug.f32Val));

  FUZZ_CHECK(Contents(path) == file);
  return 0;
}
