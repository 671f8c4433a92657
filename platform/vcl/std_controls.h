// The simple controls: label, edit box, button, check box and panel.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Input.H>

#include <string>

#include "platform/vcl/control.h"

namespace vcl {

// A control whose caption is its widget's label.
class TCaptionedControl : public TControl {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

 protected:
  TCaptionedControl(TComponent* Owner, Fl_Group* parent, Fl_Widget* widget,
                    const ControlDescription& row, ControlFont font);

 private:
  std::string caption_;
};

class TLabel : public TCaptionedControl {
 public:
  TLabel(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, ControlFont font);
};

class TButton : public TCaptionedControl {
 public:
  TButton(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, ControlFont font);

  TNotifyEvent OnClick;
};

class TCheckBox : public TCaptionedControl {
 public:
  TCheckBox(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, ControlFont font);

  bool Checked() const;
  void SetChecked(bool checked);

  TNotifyEvent OnClick;  // when the user toggles it
};

// Holds other controls; their positions count from its top-left corner.
class TPanel : public TCaptionedControl {
 public:
  TPanel(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, ControlFont font);

  Fl_Group* Group() const;
};

// A one-line text field. A centred one is a display-only field (FLTK cannot centre the text of
// an input); the others take typing unless read-only.
class TEdit : public TControl {
 public:
  TEdit(TComponent* Owner, Fl_Group* parent, const ControlDescription& row, ControlFont font);

  std::string Text() const;
  // Also fires OnChange, as a program's own change of the text does.
  void SetText(const std::string& text);
  bool ReadOnly() const { return readOnly_; }

  TNotifyEvent OnChange;
  TAlignment Alignment() const { return alignment_; }

 private:
  bool readOnly_;
  TAlignment alignment_;
  Fl_Input* input_;  // null for a display-only field
  std::string displayed_;
};

}  // namespace vcl
