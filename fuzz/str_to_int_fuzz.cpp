// Text to integer on any text: both forms agree on what they accept and what it is worth, a
// refusal names the text, an accepted value reads the same with blanks before it and from its own
// decimal form, and nothing may follow a number.
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/str_to_int.h"

namespace {

std::optional<int> Parsed(const std::string& text) {
  try {
    return vcl::StrToInt(text);
  } catch (const vcl::EConvertError& e) {
    FUZZ_CHECK(e.Message == "'" + text + "' is not a valid integer value");
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<int> value = Parsed(text);
  FUZZ_CHECK(vcl::StrToIntDef(text, 7) == value.value_or(7));
  FUZZ_CHECK(vcl::StrToIntDef(text, -7) == value.value_or(-7));
  if (!value) return 0;
  FUZZ_CHECK(Parsed("  " + text) == value);
  FUZZ_CHECK(Parsed(std::to_string(*value)) == value);
  FUZZ_CHECK(!Parsed(text + "g"));
  FUZZ_CHECK(!Parsed(text + " "));
  return 0;
}
