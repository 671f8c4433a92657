// A window built from the window description of its class.
//
// A form class passes its description and its table of handlers to TForm's constructor, which
// creates every control, applies its settings and binds each event named in the description to
// the handler of that name. The class then reaches its controls by name through Find<T>():
//
//   class TMyForm : public vcl::TForm {
//    public:
//     explicit TMyForm(vcl::TComponent* Owner);
//     vcl::TButton* Go = Find<vcl::TButton>("Go");
//     void GoClick(vcl::TObject* Sender);
//   };
//   TMyForm::TMyForm(vcl::TComponent* Owner)
//       : TForm(Owner, kMyWindow, vcl::Handlers<TMyForm>{{"GoClick", &TMyForm::GoClick}}) {}
#pragma once

#include <FL/Fl_Double_Window.H>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/component.h"
#include "platform/vcl/control.h"
#include "platform/vcl/exception.h"
#include "platform/vcl/form_description.h"

namespace vcl {

class TForm;

// The event handlers of a form class, by name.
template <class Form>
using Handlers = std::vector<std::pair<std::string, void (Form::*)(TObject*)>>;

class TForm : public TComponent {
 public:
  template <class Form>
  TForm(TComponent* Owner, const FormDescription& description, const Handlers<Form>& handlers)
      : TForm(Owner, description, Erase(handlers)) {}
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  int ClientWidth() const { return window_->w(); }
  int ClientHeight() const { return window_->h(); }
  int FontHeight() const { return font_.height; }

  // Shows the window; OnShow runs each time it goes from hidden to shown, before it appears.
  void Show();
  bool Visible() const { return window_->shown() != 0; }
  // What the window's close box does: the main form ends the application's message loop (the
  // window stays until the loop has ended), any other form is hidden.
  void Close();

  TNotifyEvent OnShow;

  Fl_Double_Window* Window() const { return window_.get(); }

 protected:
  // The control of that name and class; raises Exception when there is none.
  template <class Control>
  Control* Find(const std::string& name) const {
    if (auto* control = dynamic_cast<Control*>(FindComponent(name))) return control;
    throw Exception("Control '" + name + "' of form '" + Name() + "' not found");
  }

 private:
  using ErasedHandlers = std::map<std::string, std::function<void(TForm*, TObject*)>>;

  TForm(TComponent* Owner, const FormDescription& description, const ErasedHandlers& handlers);

  template <class Form>
  static ErasedHandlers Erase(const Handlers<Form>& handlers) {
    ErasedHandlers erased;
    for (const auto& [name, method] : handlers) {
      erased[name] = [method = method](TForm* form, TObject* sender) {
        (static_cast<Form*>(form)->*method)(sender);
      };
    }
    return erased;
  }

  TNotifyEvent Bind(const ErasedHandlers& handlers, const std::string& name);
  void BuildControls(const FormDescription& description, const ErasedHandlers& handlers);
  static void CloseBoxPressed(Fl_Widget*, void* form);

  std::unique_ptr<Fl_Double_Window> window_;
  std::string caption_;
  ControlFont font_;
};

}  // namespace vcl
