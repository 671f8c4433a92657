// The application object: the program's forms, its message loop and its exception display.
#pragma once

#include <string>

#include "platform/vcl/component.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/form.h"

namespace vcl {

class TApplication : public TComponent {
 public:
  TApplication();

  // Makes this thread the GUI thread and sets the library's colours. Call it first.
  void Initialize();
  bool MainFormOnTaskBar = false;  // a form always has its own task-bar entry here

  // Creates a form of that class, owned by the application, and stores it in `reference`; the
  // first form created is the main form.
  template <class Form>
  void CreateForm(Form*& reference) {
    Form* form = new Form(this);
    reference = form;
    if (mainForm_ == nullptr) mainForm_ = form;
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and handles events until it is closed. Exceptions that escape event
  // handlers are shown by ShowException and the loop goes on.
  void Run();
  // Handles every event that is waiting and returns when none is left.
  void ProcessMessages();
  // Ends the message loop once control returns to it.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The program file's full name.
  std::string ExeName() const;
  // The title of the exception display; by default the program file's name.
  std::string Title() const;
  void SetTitle(std::string title) { title_ = std::move(title); }

  // A message box with the exception's text, titled with Title().
  void ShowException(const Exception& E);
  // Inside a catch block: shows the exception being handled; one that is no Exception is shown
  // with its what() text when it is a std::exception, else with the empty text "".
  void HandleException(TObject* Sender);

 private:
  // The program file's name without folder and extension.
  std::string ProgramName() const;

  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::string title_;
};

// The program's one application object.
extern TApplication* const Application;

}  // namespace vcl
