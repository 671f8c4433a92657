// For tests: what the serial port key of the registry holds, in place of the serial port map.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vcl {

// Asked at each opening of the key for its values: (value name, value text) pairs, in the order
// the registry lists them. It may throw, as a failing registry would. An empty function restores
// the values built from the serial port map.
using SerialCommValues = std::function<std::vector<std::pair<std::string, std::string>>()>;
void SetSerialCommValues(SerialCommValues values);

}  // namespace vcl
