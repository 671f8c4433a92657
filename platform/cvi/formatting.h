// The formatting functions the program uses: Fmt with texts, and FindPattern.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>

namespace cvi {

// Fmt as the program uses it: each "%s" of `format` takes the next text, every other character
// stands for itself ("%s//%s" joins two texts with "//"). Returns the number of texts placed; a
// negative result, and an empty text, when the format holds another specifier, the number of
// texts differs from that of the "%s", or the result does not fit into `size` bytes.
int FormatTexts(char* out, std::size_t size, const char* format,
                std::initializer_list<const char*> texts);
template <std::size_t N, typename... Texts>
int Fmt(char (&out)[N], const char* format, const Texts&... texts) {
  static_assert((std::is_convertible_v<const Texts&, const char*> && ...),
                "Fmt takes texts for its %s");
  return FormatTexts(out, N, format, {static_cast<const char*>(texts)...});
}

// The index in `buffer` of the first occurrence of `pattern` within the `numberOfBytes` bytes
// from `startingIndex` (-1: up to the end of the text), or of the last one when `startFromRight`
// is not 0; letters match in either case when `caseSensitive` is 0. -1 when there is none.
int FindPattern(const char* buffer, int startingIndex, int numberOfBytes, const char* pattern,
                int caseSensitive, int startFromRight);

}  // namespace cvi
