#include "platform/vcl/application.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <unistd.h>

#include <climits>
#include <exception>

#include "platform/gui/event_pass.h"
#include "platform/gui/gui_thread.h"
#include "platform/gui/message_box.h"
#include "platform/vcl/event_call.h"
#include "platform/vcl/file_name.h"

namespace vcl {
namespace {

TApplication theApplication;

constexpr double kWaitWithoutEnd = 1e20;

}  // namespace

TApplication* const Application = &theApplication;

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::Initialize() {
  gui::BecomeGuiThread();
  Fl::background(0xF0, 0xF0, 0xF0);  // the button face
  // The window class task bars group and name the program's windows by.
  Fl_Window::default_xclass(ProgramName().c_str());
}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  mainForm_->Show();
  while (!terminated_ && mainForm_->Visible()) gui::WaitForEvents(kWaitWithoutEnd);
  mainForm_->Window()->hide();
}

void TApplication::ProcessMessages() {
  gui::ProcessEvents();
}

void TApplication::Terminate() {
  terminated_ = true;
  gui::InterruptWait();  // the loop may be waiting for an event that a timer callback preempted
}

std::string TApplication::ExeName() const {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, length) : std::string();
}

std::string TApplication::ProgramName() const {
  const std::string name = ExtractFileName(ExeName());
  return name.substr(0, name.rfind('.'));
}

std::string TApplication::Title() const {
  return title_.empty() ? ProgramName() : title_;
}

void TApplication::ShowException(const Exception& E) {
  gui::ShowMessageBox(E.Message, Title());
}

void TApplication::HandleException(TObject*) {
  if (!std::current_exception()) return;
  try {
    throw;
  } catch (const Exception& e) {
    ShowException(e);
  } catch (const std::exception& e) {
    ShowException(Exception(e.what()));
  } catch (...) {
    ShowException(Exception(""));
  }
}

void CallEvent(const TNotifyEvent& handler, TObject* Sender) {
  if (!handler) return;
  try {
    handler(Sender);
  } catch (...) {
    Application->HandleException(Sender);
  }
  // A loop inside the handler may have taken the wake-up of Terminate; the message loop needs one
  // to notice that it is to end.
  if (Application->Terminated()) gui::InterruptWait();
}

}  // namespace vcl
