// The window of one message box: the text, one OK button, centred on the screen.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>

#include <string>

namespace gui {

class MessageBoxWindow : public Fl_Double_Window {
 public:
  MessageBoxWindow(const std::string& text, const std::string& title);

  const std::string& Text() const { return text_; }
  const std::string& Title() const { return title_; }

  // Shows the box modally and returns once it has been closed (OK, Return, Escape, the close box
  // or hide()).
  void RunModal();

 private:
  std::string text_;
  std::string title_;
  std::string label_;
  Fl_Box* message_;
  Fl_Return_Button* ok_;
};

}  // namespace gui
