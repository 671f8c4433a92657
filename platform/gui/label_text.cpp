/*
 * Doubles every '@' so FLTK draws it as a plain character; for example "a@b" becomes "a@@b".
 */
#include "platform/gui/label_text.h"

namespace gui {

std::string LabelText(const std::string& text) {
  std::string label;
  label.reserve(text.size());
  for (char c : text) {
    if (c == '@') label += '@';
    label += c;
  }
  return label;
}

}  // namespace gui
