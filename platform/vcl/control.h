// A control placed in a form or a panel, built from its row of the window description.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include "platform/vcl/component.h"
#include "platform/vcl/form_description.h"

namespace vcl {

// The font a control draws its texts in.
struct ControlFont {
  Fl_Font face;
  int height;  // character height in pixels
};

class TControl : public TComponent {
 public:
  // Position within the parent's client area.
  int Left() const;
  int Top() const;
  int Width() const { return widget_->w(); }
  int Height() const { return widget_->h(); }

  bool Enabled() const { return widget_->active() != 0; }
  void SetEnabled(bool enabled);

  int TabOrder() const { return tabOrder_; }
  const ControlFont& Font() const { return font_; }
  int FontHeight() const { return font_.height; }

  Fl_Widget* Widget() const { return widget_; }

 protected:
  // Puts `widget` into `parent` at the row's place; the parent's group owns the widget.
  TControl(TComponent* Owner, Fl_Group* parent, Fl_Widget* widget, const ControlDescription& row,
           ControlFont font);

 private:
  Fl_Group* parent_;
  Fl_Widget* widget_;
  int tabOrder_;
  ControlFont font_;
};

// Where a group's children are measured from: a window's own origin, or a group's corner.
int ClientOriginX(Fl_Group* group);
int ClientOriginY(Fl_Group* group);

}  // namespace vcl
