/*
 * StrToInt and StrToIntDef share ParseInteger, which gives nullopt for any text it refuses.
 * StrToInt turns nullopt into EConvertError, and StrToIntDef turns it into the fallback.
 */
#include "platform/vcl/str_to_int.h"

#include <cstdint>
#include <optional>

#include "platform/vcl/exception.h"

namespace vcl {
namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is not below any base used, so the check against the base refuses any other character.
  return 99;
}

std::optional<int> ParseInteger(const std::string& text) {
  // Only spaces count as leading blanks; a tab is refused as a non-digit.
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string::npos) return std::nullopt;
  bool negative = false;
  // The sign comes before any "$" or "0x", so "-$10" parses to -16.
  if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
  int base = 10;
  if (pos < text.size() && text[pos] == '$') {
    base = 16;
    ++pos;
  } else if (text.compare(pos, 2, "0x") == 0 || text.compare(pos, 2, "0X") == 0) {
    base = 16;
    pos += 2;
  }
  // A sign or prefix with no digits after it is refused, as in "-", "$" or "0x".
  if (pos == text.size()) return std::nullopt;
  // Hexadecimal numbers run up to 32 bits and wrap into the negative range; decimal ones may not
  // leave the range of int.
  const uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos]);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
    // Checking after each digit keeps the value within 64 bits, since at most limit * 16 + 15 is
    // ever reached.
    if (value > limit) return std::nullopt;
  }
  // The value is negated as an unsigned number and its low 32 bits are taken: "-2147483648" gives
  // 0x80000000, which is INT_MIN, and "$FFFFFFFF" gives -1.
  const auto bits = static_cast<uint32_t>(negative ? 0u - value : value);
  return static_cast<int32_t>(bits);
}

}  // namespace

int StrToInt(const std::string& text) {
  if (std::optional<int> value = ParseInteger(text)) return *value;
  throw EConvertError("'" + text + "' is not a valid integer value");
}

int StrToIntDef(const std::string& text, int fallback) {
  return ParseInteger(text).value_or(fallback);
}

}  // namespace vcl
