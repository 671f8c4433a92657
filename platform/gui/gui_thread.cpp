#include "platform/gui/gui_thread.h"

#include <FL/Fl.H>

#include <atomic>
#include <thread>

namespace gui {
namespace {

std::atomic<std::thread::id> guiThread;  // no thread until one claims it

void Nothing(void*) {}

std::thread::id ClaimGuiThread() {
  std::thread::id none;
  if (guiThread.compare_exchange_strong(none, std::this_thread::get_id())) {
    // Without the lock held by the GUI thread, callbacks carried by Fl::awake never run.
    Fl::lock();
    // FLTK makes the lock of its awake ring on the first Fl::awake with a callback, without a
    // lock of its own: make it here, before any worker can race for it.
    Fl::awake(Nothing, nullptr);
    return std::this_thread::get_id();
  }
  return none;  // compare_exchange_strong has put the GUI thread there
}

}  // namespace

void BecomeGuiThread() {
  ClaimGuiThread();
}

bool OnGuiThread() {
  return ClaimGuiThread() == std::this_thread::get_id();
}

}  // namespace gui
