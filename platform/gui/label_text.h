// FLTK reads '@' in a label as the start of a symbol name; shown texts come from users and files.
#pragma once

#include <string>

namespace gui {

// The label that FLTK draws as exactly `text`.
std::string LabelText(const std::string& text);

}  // namespace gui
