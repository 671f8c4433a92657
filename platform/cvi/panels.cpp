/*
 * Loads panels from panel files into FLTK windows and keeps them, by handle, in a process-wide map
 * that every later call looks them up in. LoadPanel resolves the file name against the program's
 * folder, parses the file and checks every callback name in it against the program's table. It
 * then builds a hidden window whose controls report their events back by handle and control
 * number. DisplayPanel, HidePanel and DiscardPanel act on that map entry; discarding removes the
 * entry at once and leaves deleting the window to FLTK. One wait-cursor flag is applied to shown
 * windows, and to each window as it is shown.
 */
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/cvi/callback_calls.h"
#include "platform/cvi/display.h"
#include "platform/cvi/errors.h"
#include "platform/cvi/loaded_panel.h"
#include "platform/cvi/panel_inspection.h"
#include "platform/cvi/user_interface.h"
#include "platform/cvi/utility.h"
#include "platform/gui/label_text.h"

namespace cvi {
namespace {

// Never destroyed: a panel the program does not discard lives as long as the process.
std::map<int, std::unique_ptr<LoadedPanel>>& Panels() {
  static auto* panels = new std::map<int, std::unique_ptr<LoadedPanel>>;
  return *panels;
}

// Only 0 or 1: SetWaitCursor stores the flag that way, and DisplayPanel applies it to a panel as
// the panel is shown.
int waitCursor = 0;
int nextHandle = 1;  // a discarded panel's handle is never given again

// Thrown only inside the loading steps and caught only in LoadPanel, which prints the path, then
// ":line" when line is above 0, then ": message".
struct LoadFault {
  int line = 0;  // 0: the file as a whole
  std::string message;
};

// Linear search by exact name; null when no entry matches. Once CheckCallbacks has passed, callers
// may dereference the result, because every name in the file was found then.
const ProgramCallback* FindCallback(const std::string& name) {
  for (const ProgramCallback& callback : kProgramCallbacks) {
    if (name == callback.name) return &callback;
  }
  return nullptr;
}

// Checks that every callback the file names is the program's, of the right sort.
void CheckCallbacks(const PanelFile& file) {
  // An empty name means the spec has no callback. A panel's name must find an entry with a panel
  // function, and a control's name one with a control function; each fault carries the line of the
  // callback word.
  auto check = [](const std::string& name, int line, bool forPanel) {
    if (name.empty()) return;
    const ProgramCallback* found = FindCallback(name);
    if (found == nullptr) throw LoadFault{line, "the program has no callback named " + name};
    if (forPanel && found->panel == nullptr) {
      throw LoadFault{line, name + " is a control's callback, not a panel's"};
    }
    if (!forPanel && found->control == nullptr) {
      throw LoadFault{line, name + " is a panel's callback, not a control's"};
    }
  };
  // Every panel in the file is checked, not only the one asked for, so a bad name in another panel
  // also fails the load.
  for (const PanelSpec& panel : file.panels) {
    check(panel.callback, panel.callbackLine, true);
    for (const ControlSpec& control : panel.controls) {
      check(control.callback, control.callbackLine, false);
    }
  }
}

std::filesystem::path PanelFilePath(const char* fileName) {
  std::filesystem::path path(fileName);
  // An absolute name is used as it stands, with no folder prepended.
  if (path.is_absolute()) return path;
  char folder[4096];
  // Never the working folder's file of that name.
  if (GetProjectDir(folder) < 0)
    throw LoadFault{0, "cannot be read (the program's folder is unknown)"};
  // For example, folder /opt/app and the name Test.uir give /opt/app/Test.uir.
  return std::filesystem::path(folder) / path;
}

PanelSpec ReadPanel(const std::filesystem::path& path, int panelNumber) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened is reported with errno's text, for example "No such file or
  // directory".
  if (!in || !(text << in.rdbuf())) {
    throw LoadFault{0, std::string("cannot be read (") + std::strerror(errno) + ")"};
  }
  // The whole file is parsed; a PanelFileError stops the load with its own line and message.
  auto parsed = ParsePanelFile(text.str());
  if (auto* error = std::get_if<PanelFileError>(&parsed)) {
    throw LoadFault{error->line, error->message};
  }
  const PanelFile& file = std::get<PanelFile>(parsed);
  CheckCallbacks(file);
  for (const PanelSpec& panel : file.panels) {
    // The first panel carrying the asked number is returned, as a copy.
    if (panel.number == panelNumber) return panel;
  }
  throw LoadFault{0, "has no panel " + std::to_string(panelNumber)};
}

// Runs for each control event. The handle is looked up anew each time, so an event for a panel
// discarded in the meantime is dropped, and so is one for a control without a callback.
void ControlEvent(int handle, int control, int event, int top, int left) {
  LoadedPanel* panel = FindPanel(handle);
  if (panel == nullptr) return;
  auto found = panel->callbacks.find(control);
  if (found == panel->callbacks.end()) return;
  CallControlCallback(found->second, handle, control, event, top, left);
}

// The close box: only a panel callback acts on it, so that a panel without one cannot be closed
// from outside. Escape, which FLTK also takes for closing, does nothing.
void WindowCallback(Fl_Widget*, void* data) {
  // Any other cause of the window callback, Escape among them, returns here.
  if (Fl::event() != FL_CLOSE) return;
  // The handle travels in the callback's user data as an integer cast through intptr_t, the same
  // way BuildWindow stores it.
  const int handle = static_cast<int>(reinterpret_cast<intptr_t>(data));
  LoadedPanel* panel = FindPanel(handle);
  if (panel != nullptr && panel->callback != nullptr) {
    CallPanelCallback(panel->callback, handle, EVENT_CLOSE);
  }
}

Fl_Double_Window* BuildWindow(const PanelSpec& spec, int handle, LoadedPanel& panel) {
  // Keeps any group still open from adopting the new window. The window's constructor then makes
  // the window the current group, so the controls made below land in it until end().
  Fl_Group::current(nullptr);
  auto* window = new Fl_Double_Window(spec.width, spec.height);
  window->copy_label(spec.title.c_str());
  // Equal minimum and maximum fix the size, so the user cannot resize the panel.
  window->size_range(spec.width, spec.height, spec.width, spec.height);
  if (spec.left && spec.top) {
    window->position(*spec.left, *spec.top);
  } else {
    int x, y, w, h;
    Fl::screen_work_area(x, y, w, h);
    window->position(x + (w - spec.width) / 2, y + (h - spec.height) / 2);
  }
  window->callback(WindowCallback, reinterpret_cast<void*>(static_cast<intptr_t>(handle)));
  for (const ControlSpec& control : spec.controls) {
    const int number = control.number;
    // The lambda holds only the handle and the control number, not the LoadedPanel, so it keeps
    // nothing that discarding frees.
    panel.controls[number] = MakeControl(control, [handle, number](int event, int top, int left) {
      ControlEvent(handle, number, event, top, left);
    });
    if (!control.callback.empty()) {
      // CheckCallbacks has already found this name as a control's callback, so the lookup result
      // is not null here.
      panel.callbacks[number] = FindCallback(control.callback)->control;
    }
  }
  // A note is a plain box, not entered in controls, so it has no number, no callback and sends no
  // events.
  if (spec.note) {
    const PanelNote& note = *spec.note;
    auto* box = new Fl_Box(note.left, note.top, note.width, note.height);
    box->copy_label(gui::LabelText(note.text).c_str());
    box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  }
  // Closes the window's group so that widgets made later are not added to it.
  window->end();
  return window;
}

}  // namespace

LoadedPanel* FindPanel(int handle) {
  auto found = Panels().find(handle);
  return found == Panels().end() ? nullptr : found->second.get();
}

Control* FindControl(int panel, int control) {
  LoadedPanel* loaded = FindPanel(panel);
  if (loaded == nullptr) return nullptr;
  auto found = loaded->controls.find(control);
  return found == loaded->controls.end() ? nullptr : found->second.get();
}

int LoadPanel(int parent, const char* fileName, int panelNumber) {
  // Only top-level panels, with parent 0, load.
  if (parent != 0 || fileName == nullptr) return kErrorBadArgument;
  // Set before the try, so a fault thrown by PanelFilePath still names the file as it was given.
  std::filesystem::path path = fileName;
  PanelSpec spec;
  try {
    path = PanelFilePath(fileName);
    spec = ReadPanel(path, panelNumber);
  } catch (const LoadFault& fault) {
    std::cerr << path.string();
    if (fault.line > 0) std::cerr << ':' << fault.line;
    std::cerr << ": " << fault.message << '\n';
    return kErrorPanelFile;
  }
  if (!OpenDisplay()) {
    std::cerr << path.string() << ": no display to show panel " << panelNumber << " on\n";
    return kErrorNoDisplay;
  }
  // Handles start at 1 and only grow; a load that fails uses none up.
  const int handle = nextHandle++;
  auto panel = std::make_unique<LoadedPanel>();
  panel->spec = std::move(spec);
  if (!panel->spec.callback.empty()) {
    panel->callback = FindCallback(panel->spec.callback)->panel;
  }
  panel->window = BuildWindow(panel->spec, handle, *panel);
  // The map takes ownership. The reference BuildWindow received stays valid because moving the
  // unique_ptr does not move the object it points to.
  Panels()[handle] = std::move(panel);
  return handle;
}

int DisplayPanel(int panel) {
  LoadedPanel* loaded = FindPanel(panel);
  if (loaded == nullptr) return kErrorNoSuchPanel;
  loaded->window->show();
  // The cursor is set after show, so a panel shown while the wait cursor is on gets it at once.
  loaded->window->cursor(waitCursor ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
  return 0;
}

int HidePanel(int panel) {
  LoadedPanel* loaded = FindPanel(panel);
  if (loaded == nullptr) return kErrorNoSuchPanel;
  loaded->window->hide();
  return 0;
}

int DiscardPanel(int panel) {
  LoadedPanel* loaded = FindPanel(panel);
  if (loaded == nullptr) return kErrorNoSuchPanel;
  loaded->window->hide();
  // Deleted on FLTK's next pass: the panel's own callback may be what discards it.
  Fl::delete_widget(loaded->window);
  // Erasing destroys the LoadedPanel now; any later event or call with this handle finds nothing.
  Panels().erase(panel);
  return 0;
}

int SetWaitCursor(int state) {
  const int before = waitCursor;
  waitCursor = state ? 1 : 0;
  // Hidden panels are skipped here; DisplayPanel gives them the current cursor when they are
  // shown. The return value is the previous state, 0 or 1.
  for (const auto& [handle, panel] : Panels()) {
    if (panel->window->shown()) {
      panel->window->cursor(waitCursor ? FL_CURSOR_WAIT : FL_CURSOR_DEFAULT);
    }
  }
  return before;
}

Fl_Window* PanelWindow(int panel) {
  LoadedPanel* loaded = FindPanel(panel);
  return loaded == nullptr ? nullptr : loaded->window;
}

Fl_Widget* ControlWidget(int panel, int control) {
  Control* found = FindControl(panel, control);
  return found == nullptr ? nullptr : found->Widget();
}

}  // namespace cvi
