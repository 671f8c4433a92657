// The window of one message box: the text, one OK button, centred on the screen.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Return_Button.H>

#include <functional>
#include <string>

namespace gui {

class MessageBoxWindow : public Fl_Double_Window {
 public:
  MessageBoxWindow(const std::string& text, const std::string& title);

  const std::string& Text() const { return text_; }
  const std::string& Title() const { return title_; }
  Fl_Widget& OkButton() { return *ok_; }

  // The box is closed by OK, Return, Escape, the close box or hide().

  // Shows the box modally (it takes every event of the application) and returns once it has been
  // closed.
  void RunModal();
  // Shows the box as a window of its own, above the others but taking no events from them, and
  // returns at once; `onClosed` runs on the GUI thread when the box has been closed.
  void ShowModeless(std::function<void()> onClosed);

  void hide() override;

 private:
  std::string text_;
  std::string title_;
  std::string label_;
  Fl_Box* message_;
  Fl_Return_Button* ok_;
  std::function<void()> onClosed_;
};

}  // namespace gui
