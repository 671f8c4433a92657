// The window description of a form class: its layout, texts, items, tick states and the names of
// its event handlers, written as a table in the form's own unit and read by TForm's constructor.
#pragma once

#include <string>
#include <vector>

namespace vcl {

enum class ControlKind { Label, Edit, Button, CheckBox, ComboBox, Panel, OpenDialog };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// One control. Every field has a default, so a row names only what it sets (designated
// initialisers, in this order).
struct ControlDescription {
  ControlKind Kind = ControlKind::Label;
  std::string Name{};
  std::string Parent{};  // the panel it lies in; empty: the form
  int Left = 0;          // within the parent's client area
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::string Text{};  // caption or text at start
  int TabOrder = -1;   // -1: no tab stop
  int FontHeight = 0;  // character height in pixels; 0: the parent's font
  std::vector<std::string> Items{};
  int ItemIndex = -1;  // the item selected at start; -1: none (the text stays as given)
  bool Checked = false;
  bool ReadOnly = false;
  bool Enabled = true;
  TAlignment Alignment = taLeftJustify;  // taCenter makes an edit box a display-only field
  std::string OnClick{};                 // handler name
};

// The form: always a fixed dialog border (no resizing), its own task-bar entry.
struct FormDescription {
  std::string Name{};
  std::string Caption{};
  int ClientWidth = 0;
  int ClientHeight = 0;
  int FontHeight = 11;
  std::string FontName = "Tahoma";  // every control's font family
  std::string OnShow{};             // handler name
  std::vector<ControlDescription> Controls{};
};

}  // namespace vcl
