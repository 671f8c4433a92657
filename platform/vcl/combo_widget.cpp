/*
 * Builds the combo box widget as a group holding a text field and an arrow button, placed side by
 * side inside the group's sunken frame by resize. The arrow handles mouse presses and Space
 * itself. F4 and Alt+Down reach the group's handle because the text field leaves them alone. All
 * these requests go through DropDown, which calls OnDropDown only while the widget and its parents
 * are active.
 */
#include "platform/vcl/combo_widget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace vcl {
namespace {

constexpr int kArrowWidth = 17;  // as wide as a scroll bar

class ArrowButton : public Fl_Button {
 public:
  ArrowButton(std::function<void()> press) : Fl_Button(0, 0, kArrowWidth, 0), press_(press) {
    box(FL_UP_BOX);
  }

  int handle(int event) override {
    switch (event) {
      case FL_PUSH:
        // Focus moves to the arrow on a click only when FLTK draws keyboard focus.
        if (Fl::visible_focus()) take_focus();
        press_();
        return 1;
      case FL_KEYBOARD:
        // Space counts only when the arrow itself has focus, so a Space typed in the text field is
        // not taken as a request to open the list.
        if (Fl::focus() == this && Fl::event_key() == ' ') {
          press_();
          return 1;
        }
        break;
      default:
        break;
    }
    return Fl_Button::handle(event);
  }

  void draw() override {
    draw_box(box(), color());
    fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
    const int xc = x() + w() / 2;
    const int yc = y() + h() / 2;
    fl_polygon(xc - 4, yc - 2, xc + 4, yc - 2, xc, yc + 2);
    if (Fl::focus() == this) draw_focus();
  }

 private:
  std::function<void()> press_;
};

}  // namespace

ComboWidget::ComboWidget(int w, int h) : Fl_Group(0, 0, w, h) {
  box(FL_DOWN_BOX);
  color(FL_BACKGROUND2_COLOR);
  input_ = new Fl_Input(0, 0, 0, 0);
  input_->box(FL_FLAT_BOX);
  arrow_ = new ArrowButton([this] { DropDown(); });
  end();
  // No child stretches on its own, so this class's resize lays both children out, and the call
  // below does so once at the starting size.
  resizable(nullptr);
  resize(0, 0, w, h);
}

void ComboWidget::resize(int x, int y, int w, int h) {
  Fl_Widget::resize(x, y, w, h);
  const int dx = Fl::box_dx(box());
  const int dy = Fl::box_dy(box());
  // Both children get the frame's inner height. For example, a frame of 2 pixels on each side
  // leaves 21 of 25. The text field's width is w minus the frame and the 17-pixel arrow.
  const int inner = h - Fl::box_dh(box());
  input_->resize(x + dx, y + dy, w - Fl::box_dw(box()) - kArrowWidth, inner);
  arrow_->resize(x + w - dx - kArrowWidth, y + dy, kArrowWidth, inner);
}

int ComboWidget::handle(int event) {
  // Keys the text field leaves alone come here.
  if (event == FL_KEYBOARD && Fl::focus() == input_ &&
      (Fl::event_key() == FL_F + 4 || (Fl::event_key() == FL_Down && Fl::event_alt()))) {
    DropDown();
    return 1;
  }
  return Fl_Group::handle(event);
}

void ComboWidget::DropDown() {
  if (OnDropDown && active_r()) OnDropDown();
}

}  // namespace vcl
