/*
 * Builds a message box sized to its text: the constructor measures the wrapped label in the box's
 * font, places the text and a centred OK button around it, and centres the window on the screen's
 * work area. RunModal turns the event loop until the window is hidden, while ShowModeless returns
 * at once and leaves it to the hide() override to run the stored close callback once.
 */
#include "platform/gui/message_box_window.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>

#include "platform/gui/label_text.h"

namespace gui {
namespace {

constexpr int kMargin = 20;
constexpr int kFontSize = 14;
constexpr int kWrapWidth = 480;
constexpr int kMinTextWidth = 160;
constexpr int kMinTextHeight = 20;
constexpr int kLabelInset = 8;  // a label wraps a few pixels inside its box
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;

// Every path that closes the box ends in hide(), including this button callback.
void CloseBox(Fl_Widget* button, void*) {
  button->window()->hide();
}

}  // namespace

MessageBoxWindow::MessageBoxWindow(const std::string& text, const std::string& title)
    : Fl_Double_Window(100, 100),
      text_(text),
      title_(title),
      label_(LabelText(text)),
      message_(nullptr),
      ok_(nullptr) {
  // The display is opened before the text is measured and before the work area is read.
  fl_open_display();
  fl_font(FL_HELVETICA, kFontSize);
  int textWidth = kWrapWidth;
  int textHeight = 0;
  // With a width of 480 given, fl_measure wraps at that width and returns the size the text takes,
  // so a short line reports its own width and a long one at most 480.
  fl_measure(label_.c_str(), textWidth, textHeight);
  // For example, a text 100 pixels wide becomes max(100, 160) + 8 = 168, which gives a window 208
  // pixels wide.
  textWidth = std::max(textWidth, kMinTextWidth) + kLabelInset;
  textHeight = std::max(textHeight, kMinTextHeight);

  const int width = textWidth + 2 * kMargin;
  // Top margin, text, margin, button, then half a margin plus 4; a 20-pixel text gives
  // 20+20+20+26+10+4 = 100.
  const int height = kMargin + textHeight + kMargin + kButtonHeight + kMargin / 2 + 4;
  size(width, height);
  message_ = new Fl_Box(kMargin, kMargin, textWidth, textHeight);
  // label() keeps the pointer without copying, so the text has to live on in the member label_.
  message_->label(label_.c_str());
  message_->labelsize(kFontSize);
  message_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  ok_ = new Fl_Return_Button((width - kButtonWidth) / 2, height - kButtonHeight - kMargin / 2 - 4,
                             kButtonWidth, kButtonHeight, "OK");
  ok_->callback(CloseBox);
  end();
  // copy_label makes FLTK keep its own copy of the title.
  copy_label(title_.c_str());

  int screenX, screenY, screenW, screenH;
  Fl::screen_work_area(screenX, screenY, screenW, screenH);
  position(screenX + (screenW - width) / 2, screenY + (screenH - height) / 2);
}

void MessageBoxWindow::RunModal() {
  set_modal();
  show();
  ok_->take_focus();
  while (shown()) Fl::wait();
}

void MessageBoxWindow::ShowModeless(std::function<void()> onClosed) {
  onClosed_ = std::move(onClosed);
  set_non_modal();
  show();
  ok_->take_focus();
}

void MessageBoxWindow::hide() {
  Fl_Double_Window::hide();
  if (!onClosed_) return;
  // Moved out and cleared before the call, so a hide() reached again from inside the callback does
  // not run it a second time.
  const std::function<void()> closed = std::move(onClosed_);
  onClosed_ = nullptr;
  closed();
}

}  // namespace gui
