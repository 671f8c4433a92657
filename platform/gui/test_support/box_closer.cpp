/*
 * Plays the user for message-box tests: a repeating FLTK timeout calls Look every 5 ms on the GUI
 * thread, which records each newly shown box once, tracks the most boxes open at one time, and
 * hides at most one box per tick that MayClose allows. The recorded lists sit behind a mutex so
 * worker threads can read them, while the scan of windows and mostOpen_ stay on the GUI thread.
 */
#include "platform/gui/test_support/box_closer.h"

#include <FL/Fl.H>

#include <algorithm>
#include <cstdlib>

namespace gui {
namespace {

constexpr double kTick = 0.005;

}  // namespace

std::vector<MessageBoxWindow*> OpenMessageBoxes() {
  std::vector<MessageBoxWindow*> open;
  // Fl::first_window() lists the most recently shown window first.
  for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
    // dynamic_cast skips every window that is not a message box, such as a test's own window.
    if (auto* box = dynamic_cast<MessageBoxWindow*>(w); box && box->shown()) open.push_back(box);
  }
  return open;
}

BoxCloser::BoxCloser(MayClose mayClose) : mayClose_(std::move(mayClose)) {
  Fl::add_timeout(kTick, Tick, this);
}

BoxCloser::~BoxCloser() {
  Fl::remove_timeout(Tick, this);
}

std::vector<SeenBox> BoxCloser::Seen() {
  std::lock_guard lock(mutex_);
  return seen_;
}

std::vector<std::string> BoxCloser::SeenTexts() {
  std::vector<std::string> texts;
  for (const SeenBox& box : Seen()) texts.push_back(box.text);
  return texts;
}

std::vector<std::string> BoxCloser::Closed() {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool BoxCloser::WasClosed(const std::string& text) {
  std::lock_guard lock(mutex_);
  return std::find(closed_.begin(), closed_.end(), text) != closed_.end();
}

void BoxCloser::Tick(void* self) {
  static_cast<BoxCloser*>(self)->Look();
  // Re-arms after each look, so polling goes on until the destructor removes the timeout.
  Fl::repeat_timeout(kTick, Tick, self);
}

void BoxCloser::Look() {
  const std::vector<MessageBoxWindow*> open = OpenMessageBoxes();
  mostOpen_ = std::max(mostOpen_, static_cast<int>(open.size()));
  std::lock_guard lock(mutex_);
  for (MessageBoxWindow* box : open) {
    // known_ keeps a box from being recorded again on later ticks.
    if (std::find(known_.begin(), known_.end(), box) != known_.end()) continue;
    known_.push_back(box);
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh);
    // Counts as centred when the window's middle lies within one pixel of the work area's middle
    // on both axes, which allows for the integer halving.
    const bool centred = std::abs(box->x() + box->w() / 2 - (sx + sw / 2)) <= 1 &&
                         std::abs(box->y() + box->h() / 2 - (sy + sh / 2)) <= 1;
    seen_.push_back({box->Text(), box->Title(), centred});
  }
  // Goes through the boxes newest first and closes only the first one allowed, so an inner box
  // closes before the box it opened inside.
  for (MessageBoxWindow* box : open) {
    if (!mayClose_(*box)) continue;
    // Recorded before hide(), so a worker released by this close already finds its text in
    // closed_.
    closed_.push_back(box->Text());
    // Dropped from known_ because a closed box may be deleted and its address reused by a later
    // box.
    known_.erase(std::find(known_.begin(), known_.end(), box));
    box->hide();
    break;
  }
}

}  // namespace gui
