/*
 * Links a ComboWidget to a list of strings. The widget's text field holds the box's text, and its
 * request to open the list reaches DropDown. DropDown builds an FLTK pull-down menu from the items
 * and passes the pick to SetItemIndex. The selection is stored in selected_, but ItemIndex reports
 * it only while the text still equals that item.
 */
#include "platform/vcl/combo_box.h"

#include <FL/Fl_Menu_Item.H>

#include "platform/gui/label_text.h"
#include "platform/vcl/combo_widget.h"

namespace vcl {

TComboBox::TComboBox(TComponent* Owner, Fl_Group* parent, const ControlDescription& row,
                     ControlFont font)
    : TControl(Owner, parent, new ComboWidget(row.Width, row.Height), row, font) {
  Combo()->Input()->textfont(font.face);
  Combo()->Input()->textsize(font.height);
  // Every way the widget opens its list ends in this box's DropDown.
  Combo()->OnDropDown = [this] { DropDown(); };
  for (const std::string& item : row.Items) items_.Add(item);
  SetText(row.Text);
  // Items are added first because SetItemIndex checks the index against the list. A valid index
  // then replaces row.Text with the item's text.
  if (row.ItemIndex >= 0) SetItemIndex(row.ItemIndex);
}

TComboBox::~TComboBox() = default;

ComboWidget* TComboBox::Combo() const {
  return static_cast<ComboWidget*>(Widget());
}

std::string TComboBox::Text() const {
  return Combo()->Input()->value();
}

void TComboBox::SetText(const std::string& text) {
  Combo()->Input()->value(text.data(), static_cast<int>(text.size()));
}

int TComboBox::ItemIndex() const {
  if (selected_ < 0 || selected_ >= items_.Count()) return -1;
  // Example: selected_ is 2 and the item there is "9600". Once "4800" is typed, this returns -1,
  // while selected_ stays 2.
  return items_[selected_] == Text() ? selected_ : -1;
}

void TComboBox::SetItemIndex(int index) {
  selected_ = index >= 0 && index < items_.Count() ? index : -1;
  SetText(selected_ >= 0 ? items_[selected_] : std::string());
}

int TComboBox::ShownItem() const {
  if (ItemIndex() >= 0) return ItemIndex();
  for (int i = 0; i < items_.Count(); ++i) {
    if (items_[i] == Text()) return i;
  }
  return -1;
}

void TComboBox::DropDown() {
  if (items_.Count() == 0) return;
  const int shown = ShownItem();
  // Each menu item stores only a pointer to its label, so the strings must stay in this vector
  // until pulldown returns.
  std::vector<std::string> labels;
  for (int i = 0; i < items_.Count(); ++i) labels.push_back(gui::LabelText(items_[i]));
  // The extra value-initialized item ends the menu for FLTK.
  std::vector<Fl_Menu_Item> menu(labels.size() + 1, Fl_Menu_Item{});
  for (std::size_t i = 0; i < labels.size(); ++i) {
    menu[i].label(labels[i].c_str());
    menu[i].labelfont(Font().face);
    menu[i].labelsize(Font().height);
    menu[i].flags = FL_MENU_RADIO | (static_cast<int>(i) == shown ? FL_MENU_VALUE : 0);
  }
  const Fl_Widget* box = Widget();
  const Fl_Menu_Item* picked = menu[0].pulldown(box->x(), box->y(), box->w(), box->h());
  // The pick's offset in the array is the item index. For example, menu.data() + 1 selects item 1.
  // Null means the list closed without a pick.
  if (picked != nullptr) SetItemIndex(static_cast<int>(picked - menu.data()));
}

}  // namespace vcl
