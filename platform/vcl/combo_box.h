// A combo box with an editable text field and a drop-down list of items.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/control.h"
#include "platform/vcl/string_list.h"

// FLTK's combo box header brings in the X11 macros; users of this one need not see them.
class Fl_Input_Choice;
struct Fl_Menu_Item;

namespace vcl {

class TComboBox : public TControl {
 public:
  TComboBox(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, int fontHeight);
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
  static void Picked(Fl_Widget*, void* self);
  void RebuildMenu();
  Fl_Input_Choice* Choice() const;

  TStringList items_;
  std::vector<std::string> labels_;
  std::vector<Fl_Menu_Item> menu_;
  int selected_ = -1;
};

}  // namespace vcl
