/*
 * Puts a control's FLTK widget into its parent group. It converts between row positions, which are
 * relative to the parent's client area, and FLTK positions.
 */
#include "platform/vcl/control.h"

namespace vcl {

int ClientOriginX(Fl_Group* group) {
  // A window's children are measured from the window itself. A plain group's children share its
  // window's coordinates, so the group's corner is added. Example: a panel at x 40 and a row Left
  // of 8 give widget x 48.
  return group->as_window() ? 0 : group->x();
}

int ClientOriginY(Fl_Group* group) {
  return group->as_window() ? 0 : group->y();
}

TControl::TControl(TComponent* Owner, Fl_Group* parent, Fl_Widget* widget,
                   const ControlDescription& row, ControlFont font)
    : TComponent(Owner), parent_(parent), widget_(widget), tabOrder_(row.TabOrder), font_(font) {
  SetName(row.Name);
  parent_->add(widget_);
  widget_->resize(ClientOriginX(parent_) + row.Left, ClientOriginY(parent_) + row.Top, row.Width,
                  row.Height);
  widget_->labelfont(font.face);
  widget_->labelsize(font.height);
  SetEnabled(row.Enabled);
}

int TControl::Left() const {
  return widget_->x() - ClientOriginX(parent_);
}

int TControl::Top() const {
  return widget_->y() - ClientOriginY(parent_);
}

void TControl::SetEnabled(bool enabled) {
  if (enabled) {
    widget_->activate();
  } else {
    widget_->deactivate();
  }
}

}  // namespace vcl
