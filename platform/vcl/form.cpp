/*
 * Builds a form from its description. The constructor makes a fixed-size double-buffered window.
 * BuildControls creates each control row in order, puts it into the window or a named panel, and
 * binds its click handler by name. It then reorders each group's children by tab order. An unknown
 * handler, a repeated name, a missing parent or a click event on a kind without one raises
 * Exception. Closing the main form ends the application's loop, and any other form is hidden.
 */
#include "platform/vcl/form.h"

#include <FL/Fl.H>

#include <algorithm>
#include <climits>

#include "platform/gui/dialog_border.h"
#include "platform/gui/font_face.h"
#include "platform/vcl/application.h"
#include "platform/vcl/combo_box.h"
#include "platform/vcl/event_call.h"
#include "platform/vcl/open_dialog.h"
#include "platform/vcl/std_controls.h"

namespace vcl {
namespace {

// New widgets must not join whatever group FLTK has open; they are put into their parents.
class NoCurrentGroup {
 public:
  // Clears FLTK's current group for this scope so new widgets join no group left open elsewhere.
  // The destructor restores the previous one.
  NoCurrentGroup() : previous_(Fl_Group::current()) { Fl_Group::current(nullptr); }
  ~NoCurrentGroup() { Fl_Group::current(previous_); }

 private:
  Fl_Group* previous_;
};

struct TabStop {
  int order;
  Fl_Widget* widget;
};

// FLTK moves the focus in the order of a group's children.
void ArrangeInTabOrder(Fl_Group* group, std::vector<TabStop> stops) {
  // The stable sort keeps rows of equal order in description order.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const TabStop& a, const TabStop& b) { return a.order < b.order; });
  // Removing and re-adding each stop appends it to the child list in sorted order. For example,
  // orders 2, 0, 1 end as 0, 1, 2.
  for (const TabStop& stop : stops) group->remove(stop.widget);
  for (const TabStop& stop : stops) group->add(stop.widget);
}

template <class Control>
Control* WithClick(Control* control, TNotifyEvent onClick) {
  control->OnClick = std::move(onClick);
  return control;
}

}  // namespace

TForm::TForm(TComponent* Owner, const FormDescription& description, const ErasedHandlers& handlers)
    : TComponent(Owner), font_{gui::FontFace(description.FontName), description.FontHeight} {
  SetName(description.Name);
  NoCurrentGroup noCurrentGroup;
  window_ = std::make_unique<Fl_Double_Window>(description.ClientWidth, description.ClientHeight);
  // Closes the window's group at once, since controls are added to it explicitly.
  window_->end();
  // A fixed dialog border: the window keeps its size.
  window_->size_range(description.ClientWidth, description.ClientHeight, description.ClientWidth,
                      description.ClientHeight);
  window_->color(FL_BACKGROUND_COLOR);
  window_->callback(CloseBoxPressed, this);
  SetCaption(description.Caption);
  BuildControls(description, handlers);
  OnShow = Bind(handlers, description.OnShow);
}

TForm::~TForm() = default;

void TForm::SetCaption(const std::string& caption) {
  caption_ = caption;
  window_->copy_label(caption_.c_str());
}

void TForm::Show() {
  if (Visible()) return;
  // OnShow runs before the window appears, and the Visible check above keeps it from running again
  // while the window is shown.
  CallEvent(OnShow, this);
  window_->show();
  gui::KeepDialogBorder(*window_);
}

void TForm::Close() {
  if (Application->MainForm() == this) {
    Application->Terminate();
  } else {
    window_->hide();
  }
}

void TForm::CloseBoxPressed(Fl_Widget*, void* form) {
  // FLTK also calls a window's callback for the Escape key, which does not close a form.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  static_cast<TForm*>(form)->Close();
}

TNotifyEvent TForm::Bind(const ErasedHandlers& handlers, const std::string& name) {
  // An empty name binds no handler and gives an empty function.
  if (name.empty()) return {};
  auto found = handlers.find(name);
  if (found == handlers.end()) {
    throw Exception("Handler '" + name + "' of form '" + Name() + "' not found");
  }
  // Calls the erased handler with this form, which the handler casts to the form class.
  return [this, handler = found->second](TObject* sender) { handler(this, sender); };
}

void TForm::BuildControls(const FormDescription& description, const ErasedHandlers& handlers) {
  std::vector<std::pair<Fl_Group*, std::vector<TabStop>>> groups{{window_.get(), {}}};
  for (const ControlDescription& row : description.Controls) {
    // Names are compared ignoring case, so "Go" and "go" clash. Dialogs count as names too.
    if (FindComponent(row.Name)) throw Exception("Control '" + row.Name + "' named twice");
    Fl_Group* parent = window_.get();
    ControlFont font = font_;
    if (!row.Parent.empty()) {
      // The parent must be an earlier Panel row. A child takes the panel's font, and the row's
      // FontHeight can then override it.
      auto* panel = dynamic_cast<TPanel*>(FindComponent(row.Parent));
      if (!panel) throw Exception("Parent '" + row.Parent + "' of '" + row.Name + "' not found");
      parent = panel->Group();
      font = panel->Font();
    }
    if (row.FontHeight > 0) font.height = row.FontHeight;
    const bool clickable = row.Kind == ControlKind::Button || row.Kind == ControlKind::CheckBox;
    if (!clickable && !row.OnClick.empty()) {
      throw Exception("Control '" + row.Name + "' has no click event");
    }

    TControl* control = nullptr;
    switch (row.Kind) {
      case ControlKind::Label:
        control = new TLabel(this, parent, row, font);
        break;
      case ControlKind::Edit:
        control = new TEdit(this, parent, row, font);
        break;
      case ControlKind::Button:
        control = WithClick(new TButton(this, parent, row, font), Bind(handlers, row.OnClick));
        break;
      case ControlKind::CheckBox:
        control = WithClick(new TCheckBox(this, parent, row, font), Bind(handlers, row.OnClick));
        break;
      case ControlKind::ComboBox:
        control = new TComboBox(this, parent, row, font);
        break;
      case ControlKind::Panel: {
        auto* panel = new TPanel(this, parent, row, font);
        groups.push_back({panel->Group(), {}});
        control = panel;
        break;
      }
      case ControlKind::OpenDialog:
        (new TOpenDialog(this))->SetName(row.Name);
        // A dialog has no widget, so it gets no tab stop.
        continue;
    }
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const auto& entry) { return entry.first == parent; });
    // A row without a tab order, meaning a negative TabOrder, is placed last as INT_MAX.
    group->second.push_back({row.TabOrder >= 0 ? row.TabOrder : INT_MAX, control->Widget()});
  }
  for (auto& [group, stops] : groups) ArrangeInTabOrder(group, std::move(stops));
}

}  // namespace vcl
