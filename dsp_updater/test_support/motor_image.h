// For tests and benchmarks: motor images and second-stage loaders for the pan/tilt update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace updater_test {

// An Intel HEX motor image: `records` data records of 16 bytes from address 0, then the end
// record, each line ended by `lineEnd`.
std::string MotorHexImage(int records, std::string_view lineEnd = "\r\n");

// The text as a text-mode read gives it: each CR LF pair as a single line feed.
std::string WithLineFeeds(std::string_view text);

// `size` bytes standing for a second-stage loader.
std::vector<uint8_t> LoaderBytes(std::size_t size);

}  // namespace updater_test
