/*
 * Carries the engine's value and attribute calls to one control, found by panel handle and control
 * number. Each call first checks its own pointer arguments. It then goes through WithControl,
 * which hands the found Control to a lambda that calls the matching typed method. A control of the
 * wrong kind answers with that method's error. Dimming and visibility act on the widget directly,
 * while ATTR_CTRL_VAL goes through the number accessors.
 */
#include <cstring>
#include <string>

#include "platform/cvi/errors.h"
#include "platform/cvi/loaded_panel.h"
#include "platform/cvi/user_interface.h"

namespace cvi {
namespace {

// Runs `use` on the control, or returns the error that there is none.
template <typename Use>
int WithControl(int panel, int control, Use use) {
  // The panel is checked first, so a bad panel handle gives kErrorNoSuchPanel rather than
  // kErrorNoSuchControl.
  if (FindPanel(panel) == nullptr) return kErrorNoSuchPanel;
  Control* found = FindControl(panel, control);
  if (found == nullptr) return kErrorNoSuchControl;
  return use(*found);
}

// Only 0 and 1 are flags; for example 2 gives kErrorBadValue and leaves `flag` untouched.
int ToFlag(int value, bool& flag) {
  if (value != 0 && value != 1) return kErrorBadValue;
  flag = value == 1;
  return 0;
}

}  // namespace

int GetCtrlVal(int panel, int control, int* value) {
  if (value == nullptr) return kErrorBadArgument;
  return WithControl(panel, control, [&](Control& c) { return c.GetNumber(*value); });
}

int GetCtrlVal(int panel, int control, char* text, std::size_t size) {
  if (text == nullptr || size == 0) return kErrorBadArgument;
  return WithControl(panel, control, [&](Control& c) {
    std::string value;
    const int result = c.GetText(value);
    // The buffer is emptied before any failure, so a wrong-kind control or an overlong text leaves
    // an empty string rather than old contents.
    text[0] = '\0';
    if (result < 0) return result;
    // Room is needed for the terminator: with size 8 a 7-character text fits and an 8-character
    // one fails.
    if (value.size() >= size) return kErrorTextTooLong;
    std::memcpy(text, value.c_str(), value.size() + 1);
    return 0;
  });
}

int SetCtrlVal(int panel, int control, int value) {
  return WithControl(panel, control, [&](Control& c) { return c.SetNumber(value); });
}

int SetCtrlVal(int panel, int control, const char* text) {
  if (text == nullptr) return kErrorBadArgument;
  return WithControl(panel, control, [&](Control& c) { return c.SetText(text); });
}

int DefaultCtrl(int panel, int control) {
  return WithControl(panel, control, [](Control& c) { return c.Restore(); });
}

int SetCtrlAttribute(int panel, int control, int attribute, int value) {
  return WithControl(panel, control, [&](Control& c) {
    bool flag = false;
    switch (attribute) {
      case ATTR_DIMMED:
        if (ToFlag(value, flag) < 0) return kErrorBadValue;
        flag ? c.Widget()->deactivate() : c.Widget()->activate();
        return 0;
      case ATTR_VISIBLE:
        if (ToFlag(value, flag) < 0) return kErrorBadValue;
        flag ? c.Widget()->show() : c.Widget()->hide();
        return 0;
      case ATTR_CTRL_VAL:
        // Only number controls take this; text controls and buttons return kErrorWrongValueType
        // from the base.
        return c.SetNumber(value);
      default:
        return kErrorNoSuchAttribute;
    }
  });
}

int GetCtrlAttribute(int panel, int control, int attribute, int* value) {
  if (value == nullptr) return kErrorBadArgument;
  return WithControl(panel, control, [&](Control& c) {
    switch (attribute) {
      // The widget's active flag is read back inverted, so 1 means dimmed, matching what
      // SetCtrlAttribute takes.
      case ATTR_DIMMED:
        *value = c.Widget()->active() ? 0 : 1;
        return 0;
      case ATTR_VISIBLE:
        *value = c.Widget()->visible() ? 1 : 0;
        return 0;
      case ATTR_CTRL_VAL:
        return c.GetNumber(*value);
      default:
        return kErrorNoSuchAttribute;
    }
  });
}

}  // namespace cvi
