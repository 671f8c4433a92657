// One control of a loaded panel: its widget, its value by kind and its default.
#pragma once

#include <FL/Fl_Widget.H>

#include <functional>
#include <memory>
#include <string>

#include "platform/cvi/panel_file.h"

namespace cvi {

// What a control's widget reports: the event (EVENT_COMMIT, EVENT_RIGHT_CLICK) and the mouse
// position inside the panel for a right click.
using ControlEvents = std::function<void(int event, int top, int left)>;

class Control {
 public:
  virtual ~Control() = default;

  const ControlSpec& Spec() const { return spec_; }
  // Owned by the panel's window.
  Fl_Widget* Widget() const { return widget_; }

  // An int for toggles, selectors, LEDs and numerics; a text for text displays and text boxes.
  // Each returns 0 or an error result.
  virtual int GetNumber(int& value) const;
  virtual int SetNumber(int value);
  virtual int GetText(std::string& text) const;
  // On a text box it appends.
  virtual int SetText(const std::string& text);
  // Back to the value the panel file gave (a text box: to its text, empty unless given).
  virtual int Restore();

 protected:
  explicit Control(const ControlSpec& spec) : spec_(spec) {}
  void Adopt(Fl_Widget* widget);

 private:
  ControlSpec spec_;
  Fl_Widget* widget_ = nullptr;
};

// The control that `spec` describes, its widget added to the current group. `events` receives
// what the user does with it.
std::unique_ptr<Control> MakeControl(const ControlSpec& spec, ControlEvents events);

}  // namespace cvi
