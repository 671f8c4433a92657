/*
 * Builds the simple controls on FLTK widgets. Each constructor makes the widget and hands it,
 * together with the description row, to TControl or TCaptionedControl. Captioned controls put
 * their caption into the widget label through gui::LabelText. Buttons and check boxes route the
 * widget callback to OnClick through Clicked. An edit box is an Fl_Input, except a centred one,
 * which is a boxed label whose text TEdit keeps itself.
 */
#include "platform/vcl/std_controls.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>

#include "platform/gui/label_text.h"
#include "platform/vcl/event_call.h"

namespace vcl {
namespace {

// Each constructor registers the control itself as the callback data, so the template casts that
// data back to the control's own type to reach OnClick.
template <class Control>
void Clicked(Fl_Widget*, void* control) {
  auto* sender = static_cast<Control*>(control);
  CallEvent(sender->OnClick, sender);
}

// A label's text starts at the label's left edge, where the window description measures it from
// (FLTK would indent a left-aligned label by 3 pixels on each side).
class LabelBox : public Fl_Box {
 public:
  using Fl_Box::Fl_Box;
  void draw() override {
    draw_box();
    // The widget's full bounds go to draw_label with no inset, so the text starts at the left
    // edge.
    draw_label(x(), y(), w(), h(), align());
  }
};

Fl_Widget* MakeEditWidget(const ControlDescription& row) {
  // Only taCenter gets the display box; every other alignment gets an editable input.
  if (row.Alignment != taCenter) return new Fl_Input(0, 0, row.Width, row.Height);
  // The box starts with no label; the TEdit constructor's SetText copies the text in.
  auto* display = new Fl_Box(FL_DOWN_BOX, 0, 0, row.Width, row.Height, nullptr);
  display->color(FL_BACKGROUND2_COLOR);
  display->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
  return display;
}

Fl_Group* MakePanelGroup(const ControlDescription& row) {
  auto* group = new Fl_Group(0, 0, row.Width, row.Height);
  // Calling end() at once keeps widgets created after the group from becoming its children by
  // accident.
  group->end();
  group->box(FL_THIN_UP_BOX);
  // With no resizable child, the children keep their size and place when the panel is resized.
  group->resizable(nullptr);
  return group;
}

}  // namespace

TCaptionedControl::TCaptionedControl(TComponent* Owner, Fl_Group* parent, Fl_Widget* widget,
                                     const ControlDescription& row, ControlFont font)
    : TControl(Owner, parent, widget, row, font) {
  // The caption is set here, after the base constructor has stored the widget that Widget()
  // returns.
  SetCaption(row.Text);
}

void TCaptionedControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  // caption_ keeps the text as given, while the label gets LabelText's form; copy_label makes the
  // widget hold its own copy.
  Widget()->copy_label(gui::LabelText(caption).c_str());
  Widget()->redraw();
}

TLabel::TLabel(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, ControlFont font)
    : TCaptionedControl(Owner, parent, new LabelBox(0, 0, row.Width, row.Height), row, font) {
  // The text sits at the top-left inside the box, not outside it.
  Widget()->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
}

TButton::TButton(TComponent* Owner, Fl_Group* parent, const ControlDescription& row,
                 ControlFont font)
    : TCaptionedControl(Owner, parent, new Fl_Button(0, 0, row.Width, row.Height), row, font) {
  // Passing this matches the cast in Clicked<TButton>.
  Widget()->callback(Clicked<TButton>, this);
}

TCheckBox::TCheckBox(TComponent* Owner, Fl_Group* parent, const ControlDescription& row,
                     ControlFont font)
    : TCaptionedControl(Owner, parent, new Fl_Check_Button(0, 0, row.Width, row.Height), row,
                        font) {
  // The box starts checked or not as the row says.
  SetChecked(row.Checked);
  Widget()->callback(Clicked<TCheckBox>, this);
}

bool TCheckBox::Checked() const {
  // The widget is the Fl_Check_Button made in the constructor, so this static_cast holds.
  return static_cast<Fl_Check_Button*>(Widget())->value() != 0;
}

void TCheckBox::SetChecked(bool checked) {
  static_cast<Fl_Check_Button*>(Widget())->value(checked ? 1 : 0);
}

TPanel::TPanel(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, ControlFont font)
    : TCaptionedControl(Owner, parent, MakePanelGroup(row), row, font) {}

Fl_Group* TPanel::Group() const {
  // MakePanelGroup made the widget, so as_group() gives that group.
  return Widget()->as_group();
}

TEdit::TEdit(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, ControlFont font)
    : TControl(Owner, parent, MakeEditWidget(row), row, font),
      readOnly_(row.ReadOnly),
      alignment_(row.Alignment),
      input_(dynamic_cast<Fl_Input*>(Widget())) {
  // Font and read-only state apply only to a real input.
  if (input_) {
    input_->textfont(font.face);
    input_->textsize(font.height);
    input_->readonly(readOnly_ ? 1 : 0);
  }
  // OnChange is still empty here, so setting the first text fires nothing.
  SetText(row.Text);
}

std::string TEdit::Text() const {
  // A display-only field returns displayed_, because its label holds LabelText's form rather than
  // the text itself.
  return input_ ? input_->value() : displayed_;
}

void TEdit::SetText(const std::string& text) {
  if (input_) {
    // Passing an explicit length keeps the whole string, including any nul bytes.
    input_->value(text.data(), static_cast<int>(text.size()));
  } else {
    displayed_ = text;
    Widget()->copy_label(gui::LabelText(text).c_str());
    Widget()->redraw();
  }
  // This fires for both kinds of field, whether or not the text changed.
  if (OnChange) OnChange(this);
}

}  // namespace vcl
