/*
 * Searches a widget tree depth first, testing each widget before its children and children in
 * index order.
 */
#include "testing/x11/find_widget.h"

#include <FL/Fl_Group.H>

namespace xtest {

Fl_Widget* FindWidget(Fl_Widget* widget, const std::function<bool(Fl_Widget*)>& match) {
  if (match(widget)) return widget;
  if (Fl_Group* group = widget->as_group()) {
    for (int i = 0; i < group->children(); ++i) {
      if (Fl_Widget* found = FindWidget(group->child(i), match)) return found;
    }
  }
  return nullptr;
}

}  // namespace xtest
