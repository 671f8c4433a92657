// Text to integer: optional leading blanks, an optional sign, then decimal digits or a
// hexadecimal number after "$" or "0x"; nothing may follow. The value must fit in 32 bits.
#pragma once

#include <string>

namespace vcl {

// Raises EConvertError "'<text>' is not a valid integer value" for any other text.
int StrToInt(const std::string& text);

// `fallback` for any text that StrToInt refuses.
int StrToIntDef(const std::string& text, int fallback);

}  // namespace vcl
