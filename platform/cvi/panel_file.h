// The panel file: panels and their controls as text (the format is described in README.md), read
// into plain records before any window exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cvi {

enum class ControlKind {
  kButton,
  kToggle,
  kSelector,
  kLed,
  kTextDisplay,
  kTextBox,
  kNumeric,
  kIndicator,
};

enum class Color { kRed, kGreen, kYellow, kBlue };

struct SelectorItem {
  std::string label;
  int value = 0;
};

struct ControlSpec {
  int line = 0;  // of its "control" line
  int number = 0;
  std::string constant;
  ControlKind kind = ControlKind::kButton;
  int left = 0, top = 0, width = 0, height = 0;
  std::string label;
  std::string onLabel;   // a toggle's caption while it is on; empty: its label
  std::string callback;  // empty: none
  int callbackLine = 0;
  std::variant<int, std::string> value;  // the initial and default value, by kind
  bool dimmed = false;
  bool visible = true;
  int minimum = 0, maximum = 0;     // numeric
  std::vector<SelectorItem> items;  // selector
  Color color = Color::kGreen;      // an LED when lit; an indicator
};

// A line of text the panel shows for the user's sake: no control, so the program never sees it.
struct PanelNote {
  int left = 0, top = 0, width = 0, height = 0;
  std::string text;
};

struct PanelSpec {
  int line = 0;  // of its "panel" line
  int number = 0;
  std::string constant;
  std::string title;
  int width = 0, height = 0;
  std::optional<int> left, top;  // none: centred on the screen
  std::string callback;          // empty: none
  int callbackLine = 0;
  std::optional<PanelNote> note;
  std::vector<ControlSpec> controls;
};

struct PanelFile {
  std::vector<PanelSpec> panels;
};

struct PanelFileError {
  int line = 0;  // 1 for the first line
  std::string message;
};

// Reads a whole panel file; the first fault found ends the reading. Needs no display.
std::variant<PanelFile, PanelFileError> ParsePanelFile(std::string_view text);

}  // namespace cvi
