#include "platform/gui/message_box.h"

#include <FL/Fl.H>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "platform/gui/gui_thread.h"
#include "platform/gui/message_box_window.h"

namespace gui {
namespace {

std::mutex hookMutex;
MessageBoxHook installedHook;

struct QueuedBox {
  MessageBoxRequest request;
  bool closed = false;
};

std::mutex queueMutex;
std::condition_variable boxClosed;
std::deque<QueuedBox*> queue;  // requests of other threads, oldest first

int openBoxes = 0;                      // GUI thread only: its own boxes, open one inside another
MessageBoxWindow* workerBox = nullptr;  // GUI thread only: the box of another thread now open

void ShowBox(const MessageBoxRequest& request) {
  ++openBoxes;
  MessageBoxWindow box(request.text, request.title);
  box.RunModal();
  --openBoxes;
}

// Opens the oldest waiting request of another thread, unless a box is open. The box holds only
// its thread: the GUI thread returns to its own loop at once, and the box's closing releases the
// thread and opens the next request.
void ShowQueuedBoxes(void*) {
  if (openBoxes > 0 || workerBox != nullptr) return;  // the open box carries on with the queue
  QueuedBox* next;
  {
    std::lock_guard lock(queueMutex);
    if (queue.empty()) return;
    next = queue.front();
    queue.pop_front();
  }
  auto* box = new MessageBoxWindow(next->request.text, next->request.title);
  workerBox = box;
  box->ShowModeless([box, next] {
    workerBox = nullptr;
    Fl::delete_widget(box);
    {
      std::lock_guard lock(queueMutex);
      next->closed = true;  // the asking thread may return and drop `next` from here on
    }
    boxClosed.notify_all();
    ShowQueuedBoxes(nullptr);
  });
}

// Asks the GUI thread to show what is queued on its next event pass.
void WakeGuiThread() {
  // Fl::awake fails only while FLTK's ring of waiting callbacks is full.
  while (Fl::awake(ShowQueuedBoxes, nullptr) != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool QueueEmpty() {
  std::lock_guard lock(queueMutex);
  return queue.empty();
}

void ShowFromOtherThread(const MessageBoxRequest& request) {
  QueuedBox box{request};
  {
    std::lock_guard lock(queueMutex);
    queue.push_back(&box);
  }
  WakeGuiThread();
  std::unique_lock lock(queueMutex);
  boxClosed.wait(lock, [&] { return box.closed; });
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(hookMutex);
  installedHook = std::move(hook);
}

void ShowMessageBox(const std::string& text, const std::string& title) {
  MessageBoxHook hook;
  {
    std::lock_guard lock(hookMutex);
    hook = installedHook;
  }
  MessageBoxRequest request{text, title, std::this_thread::get_id()};
  if (hook) {
    hook(request);
    return;
  }
  if (!OnGuiThread()) {
    ShowFromOtherThread(request);
    return;
  }
  ShowBox(request);
  if (openBoxes == 0 && workerBox == nullptr && !QueueEmpty()) WakeGuiThread();
}

}  // namespace gui
