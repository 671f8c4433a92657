/*
 * Two string helpers. FormatTexts copies `format` into `out`, replacing each "%s" in turn with the
 * next of `texts`, and returns how many texts there were. FindPattern searches a byte range for a
 * pattern, either exactly or with ASCII letters folded. It returns the first match from the left,
 * or the last one when asked to start from the right.
 */
#include "platform/cvi/formatting.h"

#include <cstring>
#include <string>

#include "platform/cvi/errors.h"

namespace cvi {
namespace {

char Lower(char c) {
  // Only ASCII letters are folded.
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool MatchesAt(const char* at, const char* pattern, std::size_t length, bool caseSensitive) {
  for (std::size_t i = 0; i < length; ++i) {
    if (caseSensitive ? at[i] != pattern[i] : Lower(at[i]) != Lower(pattern[i])) return false;
  }
  return true;
}

}  // namespace

int FormatTexts(char* out, std::size_t size, const char* format,
                std::initializer_list<const char*> texts) {
  if (out == nullptr || size == 0 || format == nullptr) return kErrorBadArgument;
  // `out` holds an empty string on every failure after the argument check.
  out[0] = '\0';
  std::string result;
  auto next = texts.begin();
  for (const char* c = format; *c != '\0'; ++c) {
    if (*c != '%') {
      result += *c;
      continue;
    }
    // A '%' must be followed by 's'; "%%" or a trailing '%' fails. For example "a%sb" with {"X"}
    // gives "aXb" and returns 1.
    if (c[1] != 's' || next == texts.end() || *next == nullptr) return kErrorBadArgument;
    result += *next++;
    ++c;
  }
  if (next != texts.end()) return kErrorBadArgument;
  // "aXb" fits a size of 4 exactly: three characters and the terminator.
  if (result.size() >= size) return kErrorTextTooLong;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return static_cast<int>(texts.size());
}

int FindPattern(const char* buffer, int startingIndex, int numberOfBytes, const char* pattern,
                int caseSensitive, int startFromRight) {
  if (buffer == nullptr || pattern == nullptr || startingIndex < 0 || numberOfBytes < -1) {
    return kErrorBadArgument;
  }
  const std::size_t start = static_cast<std::size_t>(startingIndex);
  // `end` is exclusive, and -1 means up to the terminating NUL; start 2 with count 5 gives end 7.
  const std::size_t end =
      numberOfBytes == -1 ? std::strlen(buffer) : start + static_cast<std::size_t>(numberOfBytes);
  const std::size_t length = std::strlen(pattern);
  // A range shorter than the pattern is simply not found; an empty pattern matches at `start`.
  if (end < start + length) return -1;
  int found = -1;
  for (std::size_t at = start; at + length <= end; ++at) {
    if (!MatchesAt(buffer + at, pattern, length, caseSensitive != 0)) continue;
    found = static_cast<int>(at);
    // From the left the first match ends the search; from the right the scan continues, so the
    // last match wins: "ab" in "abab" gives 0 or 2.
    if (startFromRight == 0) break;
  }
  return found;
}

}  // namespace cvi
