// A combo box with an editable text field and a drop-down list of items.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/control.h"
#include "platform/vcl/string_list.h"

struct Fl_Menu_Item;

namespace vcl {

class ComboWidget;

class TComboBox : public TControl {
 public:
  TComboBox(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, ControlFont font);
  ~TComboBox() override;

  // The list; changing it changes the drop-down list.
  TStringList* Items() { return &items_; }

  std::string Text() const;
  void SetText(const std::string& text);

  // The item chosen last (from the list or through SetItemIndex), as long as the text still
  // reads as that item; -1 otherwise.
  int ItemIndex() const;
  // Selects the item and shows its text; -1 or an index outside the list selects nothing and
  // empties the text.
  void SetItemIndex(int index);

 private:
  // Opens the list under the whole box, at least as wide as the box, the item the box shows
  // marked; the item the user picks becomes the box's selection.
  void DropDown();
  // The item the box shows: the selection while the text reads as it, else the first item of
  // that text; -1 when none.
  int ShownItem() const;
  ComboWidget* Combo() const;

  TStringList items_;
  int selected_ = -1;
};

}  // namespace vcl
