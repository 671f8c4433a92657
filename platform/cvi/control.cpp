#include "platform/cvi/control.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/cvi/callbacks.h"
#include "platform/cvi/errors.h"
#include "platform/gui/label_text.h"

namespace cvi {
namespace {

constexpr Fl_Align kCaptionAbove = FL_ALIGN_TOP_LEFT;

Fl_Color ToFlColor(Color color) {
  switch (color) {
    case Color::kRed:
      return fl_rgb_color(215, 40, 40);
    case Color::kGreen:
      return fl_rgb_color(30, 170, 60);
    case Color::kYellow:
      return fl_rgb_color(240, 200, 0);
    case Color::kBlue:
      return fl_rgb_color(40, 90, 220);
  }
  return FL_GRAY;
}

// A widget that reports what the user does to the engine. A right click is reported and kept
// from the widget, so that it never presses a button or opens a list.
template <class Base>
class EngineWidget : public Base {
 public:
  EngineWidget(const ControlSpec& spec, ControlEvents events)
      : Base(spec.left, spec.top, spec.width, spec.height), events_(std::move(events)) {
    this->copy_label(gui::LabelText(spec.label).c_str());
    this->callback(Committed);
  }

  void Report(int event) { events_(event, 0, 0); }

  int handle(int event) override {
    const bool mouse = event == FL_PUSH || event == FL_DRAG || event == FL_RELEASE;
    if (mouse && Fl::event_button() == FL_RIGHT_MOUSE) {
      if (event == FL_PUSH) events_(EVENT_RIGHT_CLICK, Fl::event_y(), Fl::event_x());
      return 1;
    }
    return Base::handle(event);
  }

  // Where the widget says that the user changed it; a control that only reports some changes
  // sets its own callback.
  std::function<void()> onCallback;

 private:
  static void Committed(Fl_Widget* widget, void*) {
    auto* self = static_cast<EngineWidget*>(widget);
    if (self->onCallback) {
      self->onCallback();
    } else {
      self->Report(EVENT_COMMIT);
    }
  }

  ControlEvents events_;
};

// A round lamp, lit in its colour; its label stands to its right.
class LedWidget : public Fl_Widget {
 public:
  LedWidget(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  void value(bool lit) {
    lit_ = lit;
    redraw();
  }
  bool value() const { return lit_; }

 protected:
  void draw() override {
    const int d = std::min(w(), h());
    const int left = x() + (w() - d) / 2;
    const int top = y() + (h() - d) / 2;
    Fl_Color fill = lit_ ? color() : fl_color_average(color(), FL_DARK3, 0.3f);
    if (!active_r()) fill = fl_inactive(fill);
    fl_color(fill);
    fl_pie(left, top, d, d, 0, 360);
    fl_color(FL_DARK3);
    fl_arc(left, top, d, d, 0, 360);
  }

 private:
  bool lit_ = false;
};

// A bar filled to the value's place in its range, with the value in its middle.
class NumericBar : public Fl_Widget {
 public:
  NumericBar(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {}
  void Show(int value, int minimum, int maximum) {
    value_ = value;
    minimum_ = minimum;
    maximum_ = maximum;
    redraw();
  }

 protected:
  void draw() override {
    draw_box(FL_DOWN_BOX, FL_BACKGROUND2_COLOR);
    const int inset = Fl::box_dx(FL_DOWN_BOX);
    const int span = maximum_ - minimum_;
    const double share = span > 0 ? static_cast<double>(value_ - minimum_) / span : 1.0;
    const int filled = static_cast<int>((w() - 2 * inset) * share);
    fl_color(active_r() ? selection_color() : fl_inactive(selection_color()));
    fl_rectf(x() + inset, y() + inset, filled, h() - 2 * inset);
    fl_font(labelfont(), labelsize());
    fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
    fl_draw(std::to_string(value_).c_str(), x(), y(), w(), h(), FL_ALIGN_CENTER);
  }

 private:
  int value_ = 0, minimum_ = 0, maximum_ = 0;
};

// Holds a text box's text; a base of the box that comes before the display, so that the text
// outlives the display's own destructor, which still reaches it.
class TextHolder {
 protected:
  Fl_Text_Buffer text_;
};

// A read-only text box that owns its text.
class TextBoxWidget : private TextHolder, public Fl_Text_Display {
 public:
  TextBoxWidget(int x, int y, int w, int h) : Fl_Text_Display(x, y, w, h) { buffer(&text_); }
  Fl_Text_Buffer& Text() { return text_; }
  void ShowEnd() {
    insert_position(text_.length());
    show_insert_position();
  }
};

// The label of a list entry that shows exactly `text`: a list draws '&' as a mark under the next
// character, and "&&" as '&'.
std::string EntryLabel(const std::string& text) {
  std::string label;
  for (char c : gui::LabelText(text)) {
    if (c == '&') label += '&';
    label += c;
  }
  return label;
}

class Button : public Control {
 public:
  Button(const ControlSpec& spec, ControlEvents events) : Control(spec) {
    Adopt(new EngineWidget<Fl_Button>(spec, std::move(events)));
  }
  int Restore() override { return 0; }
};

class Indicator : public Control {
 public:
  Indicator(const ControlSpec& spec, ControlEvents events) : Control(spec) {
    auto* box = new EngineWidget<Fl_Box>(spec, std::move(events));
    box->box(FL_ROUNDED_BOX);
    box->color(ToFlColor(spec.color));
    box->labelcolor(FL_WHITE);
    box->labelfont(FL_HELVETICA_BOLD);
    Adopt(box);
  }
  int Restore() override { return 0; }
};

// A toggle or an LED: 0 or 1.
template <class Switch>
class OnOff : public Control {
 public:
  OnOff(const ControlSpec& spec, ControlEvents events) : Control(spec) {
    switch_ = new EngineWidget<Switch>(spec, std::move(events));
    Adopt(switch_);
    Restore();
  }
  int GetNumber(int& value) const override {
    value = switch_->value() ? 1 : 0;
    return 0;
  }
  int SetNumber(int value) override {
    switch_->value(value != 0);
    return 0;
  }

 protected:
  EngineWidget<Switch>* switch_;
};

// A toggle whose caption can tell its state: the label while off, the on-label while on.
class Toggle : public OnOff<Fl_Light_Button> {
 public:
  Toggle(const ControlSpec& spec, ControlEvents events) : OnOff(spec, std::move(events)) {
    switch_->onCallback = [this] {
      ShowCaption();
      switch_->Report(EVENT_COMMIT);
    };
    ShowCaption();
  }
  int SetNumber(int value) override {
    OnOff::SetNumber(value);
    ShowCaption();
    return 0;
  }

 private:
  void ShowCaption() {
    const bool on = switch_->value() != 0 && !Spec().onLabel.empty();
    switch_->copy_label(gui::LabelText(on ? Spec().onLabel : Spec().label).c_str());
  }
};

class Numeric : public Control {
 public:
  Numeric(const ControlSpec& spec, ControlEvents events) : Control(spec) {
    bar_ = new EngineWidget<NumericBar>(spec, std::move(events));
    bar_->align(kCaptionAbove);
    bar_->selection_color(fl_rgb_color(90, 150, 230));
    Adopt(bar_);
    Restore();
  }
  int GetNumber(int& value) const override {
    value = value_;
    return 0;
  }
  // A value outside the range is taken as the nearer end of it.
  int SetNumber(int value) override {
    value_ = std::clamp(value, Spec().minimum, Spec().maximum);
    bar_->Show(value_, Spec().minimum, Spec().maximum);
    return 0;
  }

 private:
  NumericBar* bar_;
  int value_ = 0;
};

class Selector : public Control {
 public:
  Selector(const ControlSpec& spec, ControlEvents events) : Control(spec) {
    choice_ = new EngineWidget<Fl_Choice>(spec, std::move(events));
    choice_->align(kCaptionAbove);
    // One entry per item, in the file's order. The list is built here: Fl_Menu_::add would read
    // '/', '\\' and a leading '_' in a label, and would merge entries whose labels it takes for
    // the same, so that entry i would no longer be item i.
    for (const SelectorItem& item : spec.items) labels_.push_back(EntryLabel(item.label));
    entries_.assign(labels_.size() + 1, Fl_Menu_Item{});
    for (std::size_t i = 0; i < labels_.size(); ++i) entries_[i].label(labels_[i].c_str());
    choice_->menu(entries_.data());
    choice_->onCallback = [this] {
      if (choice_->value() == shown_) return;
      shown_ = choice_->value();
      choice_->Report(EVENT_COMMIT);
    };
    Adopt(choice_);
    Restore();
  }
  int GetNumber(int& value) const override {
    value = Spec().items[static_cast<std::size_t>(choice_->value())].value;
    return 0;
  }
  int SetNumber(int value) override {
    const auto& items = Spec().items;
    auto found = std::find_if(items.begin(), items.end(),
                              [&](const SelectorItem& item) { return item.value == value; });
    if (found == items.end()) return kErrorBadValue;
    shown_ = static_cast<int>(found - items.begin());
    choice_->value(shown_);
    return 0;
  }

 private:
  EngineWidget<Fl_Choice>* choice_;
  std::vector<std::string> labels_;
  std::vector<Fl_Menu_Item> entries_;  // the list the widget shows; an empty one ends it
  int shown_ = 0;
};

class TextDisplay : public Control {
 public:
  TextDisplay(const ControlSpec& spec, ControlEvents events) : Control(spec) {
    output_ = new EngineWidget<Fl_Output>(spec, std::move(events));
    output_->align(kCaptionAbove);
    output_->when(FL_WHEN_NEVER);
    Adopt(output_);
    Restore();
  }
  int GetText(std::string& text) const override {
    text.assign(output_->value(), static_cast<std::size_t>(output_->size()));
    return 0;
  }
  // The end of a long text stays in view: a path is known by its file name.
  int SetText(const std::string& text) override {
    output_->value(text.data(), static_cast<int>(text.size()));
    output_->position(output_->size());
    return 0;
  }
  int Restore() override { return SetText(std::get<std::string>(Spec().value)); }

 private:
  Fl_Output* output_;
};

class TextBox : public Control {
 public:
  TextBox(const ControlSpec& spec, ControlEvents events) : Control(spec) {
    box_ = new EngineWidget<TextBoxWidget>(spec, std::move(events));
    box_->align(kCaptionAbove);
    box_->textfont(FL_COURIER);
    Adopt(box_);
    Restore();
  }
  int GetText(std::string& text) const override {
    char* all = box_->Text().text();
    text = all;
    std::free(all);
    return 0;
  }
  int SetText(const std::string& text) override {
    box_->Text().append(text.c_str());
    box_->ShowEnd();
    return 0;
  }
  int Restore() override {
    box_->Text().text(std::get<std::string>(Spec().value).c_str());
    box_->ShowEnd();
    return 0;
  }

 private:
  EngineWidget<TextBoxWidget>* box_;
};

}  // namespace

int Control::GetNumber(int&) const {
  return kErrorWrongValueType;
}
int Control::SetNumber(int) {
  return kErrorWrongValueType;
}
int Control::GetText(std::string&) const {
  return kErrorWrongValueType;
}
int Control::SetText(const std::string&) {
  return kErrorWrongValueType;
}
int Control::Restore() {
  return SetNumber(std::get<int>(spec_.value));
}

void Control::Adopt(Fl_Widget* widget) {
  widget_ = widget;
  if (spec_.dimmed) widget_->deactivate();
  if (!spec_.visible) widget_->hide();
}

std::unique_ptr<Control> MakeControl(const ControlSpec& spec, ControlEvents events) {
  switch (spec.kind) {
    case ControlKind::kButton:
      return std::make_unique<Button>(spec, std::move(events));
    case ControlKind::kToggle:
      return std::make_unique<Toggle>(spec, std::move(events));
    case ControlKind::kSelector:
      return std::make_unique<Selector>(spec, std::move(events));
    case ControlKind::kLed: {
      auto led = std::make_unique<OnOff<LedWidget>>(spec, std::move(events));
      led->Widget()->color(ToFlColor(spec.color));
      led->Widget()->align(FL_ALIGN_RIGHT);
      return led;
    }
    case ControlKind::kTextDisplay:
      return std::make_unique<TextDisplay>(spec, std::move(events));
    case ControlKind::kTextBox:
      return std::make_unique<TextBox>(spec, std::move(events));
    case ControlKind::kNumeric:
      return std::make_unique<Numeric>(spec, std::move(events));
    case ControlKind::kIndicator:
      return std::make_unique<Indicator>(spec, std::move(events));
  }
  return nullptr;
}

}  // namespace cvi
