#pragma once

#include <cstdint>
#include <vector>

namespace download_test {

using Bytes = std::vector<uint8_t>;

}  // namespace download_test
