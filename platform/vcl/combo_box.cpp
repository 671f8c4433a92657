#include "platform/vcl/combo_box.h"

#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>

#include "platform/gui/label_text.h"

namespace vcl {

TComboBox::TComboBox(TComponent* Owner, Fl_Group* parent, const ControlDescription& row,
                     int fontHeight)
    : TControl(Owner, parent, new Fl_Input_Choice(0, 0, row.Width, row.Height), row, fontHeight) {
  Choice()->textfont(FL_HELVETICA);
  Choice()->textsize(fontHeight);
  Choice()->menubutton()->textfont(FL_HELVETICA);
  Choice()->menubutton()->textsize(fontHeight);
  // Picking an item sets the text from the item itself, not from its menu label.
  Choice()->menubutton()->callback(Picked, this);
  items_.OnChange = [this] { RebuildMenu(); };
  for (const std::string& item : row.Items) items_.Add(item);
  SetText(row.Text);
  if (row.ItemIndex >= 0) SetItemIndex(row.ItemIndex);
}

TComboBox::~TComboBox() = default;

Fl_Input_Choice* TComboBox::Choice() const {
  return static_cast<Fl_Input_Choice*>(Widget());
}

std::string TComboBox::Text() const {
  return Choice()->value();
}

void TComboBox::SetText(const std::string& text) {
  Choice()->value(text.c_str());
}

int TComboBox::ItemIndex() const {
  if (selected_ < 0 || selected_ >= items_.Count()) return -1;
  return items_[selected_] == Text() ? selected_ : -1;
}

void TComboBox::SetItemIndex(int index) {
  selected_ = index >= 0 && index < items_.Count() ? index : -1;
  SetText(selected_ >= 0 ? items_[selected_] : std::string());
}

void TComboBox::Picked(Fl_Widget*, void* self) {
  auto* box = static_cast<TComboBox*>(self);
  const int picked = box->Choice()->menubutton()->value();
  if (picked >= 0) box->SetItemIndex(picked);
}

void TComboBox::RebuildMenu() {
  labels_.clear();
  for (int i = 0; i < items_.Count(); ++i) labels_.push_back(gui::LabelText(items_[i]));
  menu_.assign(labels_.size() + 1, Fl_Menu_Item{});
  for (size_t i = 0; i < labels_.size(); ++i) {
    menu_[i].label(labels_[i].c_str());
    menu_[i].labelfont(FL_HELVETICA);
    menu_[i].labelsize(FontHeight());
  }
  Choice()->menubutton()->menu(menu_.data());
}

}  // namespace vcl
