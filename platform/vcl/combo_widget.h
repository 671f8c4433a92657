// The widget of a combo box: an editable text field and an arrow button in one sunken box, laid
// out as the system draws a drop-down combo box. What the arrow opens is the combo box's.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>

#include <functional>

namespace vcl {

class ComboWidget : public Fl_Group {
 public:
  ComboWidget(int w, int h);

  Fl_Input* Input() const { return input_; }
  Fl_Button* Arrow() const { return arrow_; }

  // Runs when the user opens the list: a press on the arrow, Space on the focused arrow, or F4 or
  // Alt+Down in the text field.
  std::function<void()> OnDropDown;

  int handle(int event) override;
  void resize(int x, int y, int w, int h) override;

 private:
  void DropDown();

  Fl_Input* input_;
  Fl_Button* arrow_;
};

}  // namespace vcl
