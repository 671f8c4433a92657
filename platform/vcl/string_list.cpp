/*
 * Keeps texts in insertion order; each Add and Clear then runs OnChange if it is set.
 */
#include "platform/vcl/string_list.h"

namespace vcl {

int TStringList::Add(const std::string& text) {
  strings_.push_back(text);
  Changed();
  return Count() - 1;
}

void TStringList::Clear() {
  strings_.clear();
  Changed();
}

void TStringList::Changed() {
  if (OnChange) OnChange();
}

}  // namespace vcl
