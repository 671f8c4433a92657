// Splitting a fuzz input into the pieces a target hands to the code under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The input cut at its first `count - 1` NUL bytes into `count` fields, missing ones empty; the
// last field is the rest of the input, NUL bytes and all.
inline std::vector<std::string> NulFields(const uint8_t* data, std::size_t size,
                                          std::size_t count) {
  std::vector<std::string> fields(count);
  const char* text = reinterpret_cast<const char*>(data);
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < count && start <= size; ++i) {
    std::size_t end = start;
    while (end < size && text[end] != '\0') ++end;
    fields[i].assign(text + start, end - start);
    start = end + 1;
  }
  if (start < size) fields[count - 1].assign(text + start, size - start);
  return fields;
}

// The input's lines, cut at each line feed.
inline std::vector<std::string> Lines(const uint8_t* data, std::size_t size) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(data[i]);
    }
  }
  return lines;
}

}  // namespace fuzz
