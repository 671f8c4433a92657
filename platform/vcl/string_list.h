// An ordered list of texts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vcl {

class TStringList {
 public:
  int Add(const std::string& text);  // the new text's index
  void Clear();
  int Count() const { return static_cast<int>(strings_.size()); }
  // The text at `index`; throws std::out_of_range outside 0..Count()-1.
  const std::string& operator[](int index) const { return strings_.at(index); }

  // Runs after every change of the list.
  std::function<void()> OnChange;

 private:
  void Changed();

  std::vector<std::string> strings_;
};

}  // namespace vcl
