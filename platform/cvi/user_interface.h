// The user-interface library: panels from a panel file (see README.md), their controls' values
// and attributes, pop-ups, and the event loop with its passes. Everything runs on one thread,
// the one that called InitCVIRTEEx.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/cvi/callbacks.h"

namespace cvi {

// Attributes of a control: 0 or 1 for the first two; the value as an int for the third.
inline constexpr int ATTR_DIMMED = 500;  // a dimmed control takes no input
inline constexpr int ATTR_VISIBLE = 530;
inline constexpr int ATTR_CTRL_VAL = 630;

// Results of FileSelectPopup.
inline constexpr int VAL_NO_FILE_SELECTED = 0;
inline constexpr int VAL_EXISTING_FILE_SELECTED = 1;
inline constexpr int VAL_NEW_FILE_SELECTED = 2;

// Makes the calling thread the engine's and opens the display; 0 when the engine cannot start
// (no display), else 1. The arguments are not used.
int InitCVIRTEEx(int instance, char* argv[], void* reserved);

// Loads panel `panelNumber` of the panel file (a relative name is taken from the program's
// folder, GetProjectDir), hidden, with its controls as the file sets them, and returns its handle
// (1 and up). The whole file is read and its callbacks bound by name through kProgramCallbacks;
// a missing or broken file, a callback the program does not have, or a number the file has no
// panel for gives kErrorPanelFile and one line on standard error naming the file, the line and
// the fault. `parent` must be 0: every panel is a window of its own.
int LoadPanel(int parent, const char* fileName, int panelNumber);
int DisplayPanel(int panel);  // shows the panel and raises it
int HidePanel(int panel);     // hides it; its controls keep their values
int DiscardPanel(int panel);  // the handle is invalid from then on

// Handles events and runs callbacks until QuitUserInterface has been called and the callback
// running at that moment has returned; returns the code given to QuitUserInterface.
int RunUserInterface();
int QuitUserInterface(int returnCode);

// One event pass: runs what is pending (input and its control callbacks, redraws, the receive
// callbacks of ports with characters waiting) and returns. When that ran no program callback,
// it may first wait for one while a reply can be due (see reply_window.h).
int ProcessSystemEvents();
// Only repaints what needs it.
int ProcessDrawEvents();

// Values: an int for toggles (0, 1), selectors (the chosen item's value), LEDs (0, 1) and
// numerics (taken into their range); a text for text displays and text boxes, where a text box
// appends what it is given. Buttons and indicators hold none.
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, char* text, std::size_t size);
template <std::size_t N>
int GetCtrlVal(int panel, int control, char (&text)[N]) {
  return GetCtrlVal(panel, control, text, N);
}
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, const char* text);
// Back to the value the panel file gives the control (a text box: empty unless it gives one).
int DefaultCtrl(int panel, int control);
int SetCtrlAttribute(int panel, int control, int attribute, int value);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);

// The modal message box with one OK button; returns once it has been closed.
int MessagePopup(const char* title, const char* message);
// 1: the wait cursor over every panel; 0: the normal pointer. Returns the state before.
int SetWaitCursor(int state);

// The file dialog, starting in `defaultDirectory` (empty: the working folder; a drive such as
// "c:/" stands for the root of the file system) and showing the files that match
// `defaultFileSpec` (else `fileTypeList`). Writes the chosen file's full path into `path` (empty
// when none) and returns VAL_EXISTING_FILE_SELECTED, VAL_NEW_FILE_SELECTED for a name of no
// existing file, or VAL_NO_FILE_SELECTED when the dialog was cancelled. The button label and the
// three permissions are not used.
int FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec,
                    const char* fileTypeList, const char* title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char* path, std::size_t size);
template <std::size_t N>
int FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec,
                    const char* fileTypeList, const char* title, int buttonLabel,
                    int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char (&path)[N]) {
  return FileSelectPopup(defaultDirectory, defaultFileSpec, fileTypeList, title, buttonLabel,
                         restrictDirectory, restrictExtension, allowCancel, allowMakeDirectory,
                         path, N);
}

// For tests: what each event pass did, reported as it ends.
struct PassRecord {
  bool ranCallback = false;  // a program callback ran within it
  bool waited = false;       // it waited for events
};
using PassHook = std::function<void(const PassRecord&)>;
void SetPassHook(PassHook hook);

}  // namespace cvi
