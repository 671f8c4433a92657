// The panel-file reader on any bytes, taken as the whole file. It gives panels or one error; the
// error names a line of the file that holds a setting (not a blank or comment-only line) and a
// one-line message. What parses holds what the engine builds its windows on:
// - panel numbers are 1 to 9999 and distinct; control numbers 1 to 9999, distinct in their panel
//   (the engine keeps controls in a map by number);
// - constant and callback names are C names, each constant used once in the file; a callback
//   named has the line it was named on (a line holding "callback" and the name, which an unknown
//   callback's error names), none has line 0;
// - panels and controls come in file order, each control below its panel, each on a line of the
//   file that holds its keyword and its constant name;
// - no title, label, item label or text value holds a NUL byte (the widgets take C strings);
// - sizes are 1 to 4096, positions 0 to 4096; a panel has both of its edges or neither (centred);
// - the value is a text for text displays and text boxes and a number for every other kind;
//   toggles and LEDs hold 0 or 1; only a selector has items, at least one, their values
//   distinct, its value one of them; a numeric's range lies within plus or minus 10^9 (its bar's
//   span fits an int) with the lowest value first and its value inside it.
// Every control but a text box (whose widget measures its font on a display) is then built as the
// engine builds it and restored to its initial value: a number-valued control reads back the value
// the file gave, and a selector's list holds one entry per item, in the file's order, each showing
// exactly the item's label, so that picking entry i reads item i's value.
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_input.h"
#include "platform/cvi/control.h"
#include "platform/cvi/panel_file.h"

namespace {

using cvi::ControlKind;
using cvi::ControlSpec;
using cvi::PanelSpec;

constexpr int kLargestNumber = 9999;
constexpr int kLargestExtent = 4096;
constexpr int kLargestValue = 1000000000;

bool IsName(const std::string& text) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return !text.empty() && letter(text[0]) &&
         std::all_of(text.begin(), text.end(), [&](char c) { return letter(c) || digit(c); });
}

bool Within(int value, int lowest, int highest) {
  return value >= lowest && value <= highest;
}

// A line that holds no setting: blanks only, or a comment after them.
bool HoldsNothing(const std::string& line) {
  const std::size_t first = line.find_first_not_of(" \t\r\v\f");
  return first == std::string::npos || line[first] == '#';
}

class Checker {
 public:
  explicit Checker(const std::vector<std::string>& lines) : lines_(lines) {}

  void Panel(const PanelSpec& panel) {
    FUZZ_CHECK(Within(panel.number, 1, kLargestNumber));
    FUZZ_CHECK(panelNumbers_.insert(panel.number).second);
    Constant(panel.constant);
    InOrder(panel.line, "panel", panel.constant);
    Callback(panel.callback, panel.callbackLine);
    Text(panel.title);
    FUZZ_CHECK(Within(panel.width, 1, kLargestExtent) && Within(panel.height, 1, kLargestExtent));
    FUZZ_CHECK(panel.left.has_value() == panel.top.has_value());
    if (panel.left) {
      FUZZ_CHECK(Within(*panel.left, 0, kLargestExtent) && Within(*panel.top, 0, kLargestExtent));
    }
    std::set<int> controlNumbers;
    for (const ControlSpec& control : panel.controls) {
      FUZZ_CHECK(Within(control.number, 1, kLargestNumber));
      FUZZ_CHECK(controlNumbers.insert(control.number).second);
      Control(control);
    }
  }

 private:
  void Constant(const std::string& name) {
    FUZZ_CHECK(IsName(name));
    FUZZ_CHECK(constants_.insert(name).second);
  }

  bool Holds(int line, const std::string& keyword, const std::string& name) const {
    if (!Within(line, 1, static_cast<int>(lines_.size()))) return false;
    const std::string& text = lines_[static_cast<std::size_t>(line - 1)];
    return text.find(keyword) != std::string::npos && text.find(name) != std::string::npos;
  }

  void InOrder(int line, const std::string& keyword, const std::string& constant) {
    FUZZ_CHECK(line > lastLine_ && Holds(line, keyword, constant));
    lastLine_ = line;
  }

  void Callback(const std::string& name, int line) const {
    if (name.empty()) {
      FUZZ_CHECK(line == 0);
    } else {
      FUZZ_CHECK(IsName(name));
      FUZZ_CHECK(Holds(line, "callback", name));
    }
  }

  static void Text(const std::string& text) { FUZZ_CHECK(text.find('\0') == std::string::npos); }

  void Control(const ControlSpec& control) {
    Constant(control.constant);
    InOrder(control.line, "control", control.constant);
    Callback(control.callback, control.callbackLine);
    Text(control.label);
    FUZZ_CHECK(Within(control.left, 0, kLargestExtent) && Within(control.top, 0, kLargestExtent));
    FUZZ_CHECK(Within(control.width, 1, kLargestExtent) &&
               Within(control.height, 1, kLargestExtent));
    const bool text =
        control.kind == ControlKind::kTextDisplay || control.kind == ControlKind::kTextBox;
    FUZZ_CHECK(std::holds_alternative<std::string>(control.value) == text);
    FUZZ_CHECK(control.items.empty() == (control.kind != ControlKind::kSelector));
    if (text) {
      Text(std::get<std::string>(control.value));
      return;
    }
    const int value = std::get<int>(control.value);
    if (control.kind == ControlKind::kToggle || control.kind == ControlKind::kLed) {
      FUZZ_CHECK(value == 0 || value == 1);
    } else if (control.kind == ControlKind::kSelector) {
      std::set<int> values;
      for (const cvi::SelectorItem& item : control.items) {
        Text(item.label);
        FUZZ_CHECK(values.insert(item.value).second);
      }
      FUZZ_CHECK(values.contains(value));
    } else if (control.kind == ControlKind::kNumeric) {
      FUZZ_CHECK(Within(control.minimum, -kLargestValue, kLargestValue));
      FUZZ_CHECK(Within(control.maximum, control.minimum, kLargestValue));
      FUZZ_CHECK(Within(value, control.minimum, control.maximum));
    }
  }

  const std::vector<std::string>& lines_;
  int lastLine_ = 0;
  std::set<int> panelNumbers_;
  std::set<std::string> constants_;
};

bool HoldsNumber(ControlKind kind) {
  return kind == ControlKind::kToggle || kind == ControlKind::kLed ||
         kind == ControlKind::kSelector || kind == ControlKind::kNumeric;
}

// The text a list entry's label shows, as FLTK draws it: "@@" is '@' and "&&" is '&'; a lone '@'
// starts a symbol and a lone '&' marks the next character, so such a label shows no plain text.
std::optional<std::string> EntryText(const char* label) {
  std::string text;
  for (const char* c = label; *c != '\0'; ++c) {
    if (*c == '@' || *c == '&') {
      if (c[1] != *c) return std::nullopt;
      ++c;
    }
    text += *c;
  }
  return text;
}

void CheckSelectorList(const ControlSpec& spec, cvi::Control& control) {
  auto* choice = static_cast<Fl_Choice*>(control.Widget());
  FUZZ_CHECK(choice->size() == static_cast<int>(spec.items.size()) + 1);  // and the list's end
  for (std::size_t i = 0; i < spec.items.size(); ++i) {
    const Fl_Menu_Item& entry = choice->menu()[i];
    FUZZ_CHECK(entry.label() != nullptr && EntryText(entry.label()) == spec.items[i].label);
    FUZZ_CHECK(entry.flags == 0);  // no divider, submenu or hidden entry
    choice->value(static_cast<int>(i));
    int value = 0;
    FUZZ_CHECK(control.GetNumber(value) == 0 && value == spec.items[i].value);
  }
}

// Builds the panel's controls into a group that is never shown.
void Build(const PanelSpec& panel) {
  Fl_Group::current(nullptr);
  const auto group = std::make_unique<Fl_Group>(0, 0, panel.width, panel.height);
  std::vector<std::unique_ptr<cvi::Control>> controls;
  for (const ControlSpec& spec : panel.controls) {
    if (spec.kind == ControlKind::kTextBox) continue;
    controls.push_back(cvi::MakeControl(spec, [](int, int, int) {}));
    cvi::Control& control = *controls.back();
    FUZZ_CHECK(control.Restore() == 0);
    if (HoldsNumber(spec.kind)) {
      int value = 0;
      FUZZ_CHECK(control.GetNumber(value) == 0 && value == std::get<int>(spec.value));
    }
    if (spec.kind == ControlKind::kSelector) CheckSelectorList(spec, control);
  }
  group->end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The lines of the file: a line feed ends a line, and a last line needs none.
  std::vector<std::string> lines = fuzz::Lines(data, size);
  if (!text.empty() && text.back() == '\n') lines.pop_back();
  if (text.empty()) lines.clear();

  const auto parsed = cvi::ParsePanelFile(text);
  if (const auto* error = std::get_if<cvi::PanelFileError>(&parsed)) {
    FUZZ_CHECK(Within(error->line, 1, static_cast<int>(lines.size())));
    FUZZ_CHECK(!HoldsNothing(lines[static_cast<std::size_t>(error->line - 1)]));
    FUZZ_CHECK(!error->message.empty() && error->message.find('\n') == std::string::npos);
    return 0;
  }
  Checker checker(lines);
  for (const PanelSpec& panel : std::get<cvi::PanelFile>(parsed).panels) {
    checker.Panel(panel);
    Build(panel);
  }
  return 0;
}
