// Image files for a run's tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "download_tool/test_support/bytes.h"

namespace download_test {

// `size` bytes of a pattern that differs with `seed`.
Bytes Pattern(std::size_t size, uint8_t seed);
// A DSP image: a valid header sum, a full payload and version bytes.
Bytes DspImage();
// Writes `bytes` to folder/name and returns the file's full name.
std::string WriteImage(const std::filesystem::path& folder, const std::string& name,
                       const Bytes& bytes);

}  // namespace download_test
