#include "platform/gui/message_box.h"

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/gui_thread.h"
#include "platform/gui/message_box_window.h"

namespace gui {
namespace {

using namespace std::chrono_literals;

struct SeenBox {
  std::string text;
  std::string title;
  bool centred;
};

// Plays the user: every few milliseconds it looks at the open message boxes, notes each new one
// and closes the topmost one that it may close.
class BoxCloser {
 public:
  explicit BoxCloser(std::function<bool(const MessageBoxWindow&)> mayClose =
                         [](const MessageBoxWindow&) { return true; })
      : mayClose_(std::move(mayClose)) {
    Fl::add_timeout(kTick, Tick, this);
  }
  ~BoxCloser() { Fl::remove_timeout(Tick, this); }

  std::vector<SeenBox> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  std::vector<std::string> Closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }
  bool WasClosed(const std::string& text) {
    std::lock_guard lock(mutex_);
    return std::find(closed_.begin(), closed_.end(), text) != closed_.end();
  }
  int MostOpenAtOnce() const { return mostOpen_; }

 private:
  static constexpr double kTick = 0.005;

  static void Tick(void* self) {
    static_cast<BoxCloser*>(self)->Look();
    Fl::repeat_timeout(kTick, Tick, self);
  }

  void Look() {
    std::vector<MessageBoxWindow*> open;
    for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
      if (auto* box = dynamic_cast<MessageBoxWindow*>(w); box && box->shown()) open.push_back(box);
    }
    mostOpen_ = std::max(mostOpen_, static_cast<int>(open.size()));
    std::lock_guard lock(mutex_);
    for (MessageBoxWindow* box : open) {
      if (std::find(known_.begin(), known_.end(), box) != known_.end()) continue;
      known_.push_back(box);
      int sx, sy, sw, sh;
      Fl::screen_work_area(sx, sy, sw, sh);
      const bool centred = std::abs(box->x() + box->w() / 2 - (sx + sw / 2)) <= 1 &&
                           std::abs(box->y() + box->h() / 2 - (sy + sh / 2)) <= 1;
      seen_.push_back({box->Text(), box->Title(), centred});
    }
    // Fl::first_window() lists the most recently shown window first.
    for (MessageBoxWindow* box : open) {
      if (!mayClose_(*box)) continue;
      closed_.push_back(box->Text());
      known_.erase(std::find(known_.begin(), known_.end(), box));
      box->hide();
      break;
    }
  }

  std::function<bool(const MessageBoxWindow&)> mayClose_;
  std::mutex mutex_;
  std::vector<MessageBoxWindow*> known_;
  std::vector<SeenBox> seen_;
  std::vector<std::string> closed_;
  int mostOpen_ = 0;
};

void RunEventsUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done() && std::chrono::steady_clock::now() < deadline) Fl::wait(0.01);
}

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { BecomeGuiThread(); }
};

TEST_F(MessageBoxTest, BoxesOfWorkersAreShownOneAtATimeAndNoneIsLost) {
  constexpr int kWorkers = 6;
  BoxCloser closer;
  std::atomic<int> returned{0};
  std::vector<char> closedBeforeReturn(kWorkers, 0);
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) {
    workers.emplace_back([&, i] {
      const std::string text = "Worker " + std::to_string(i) + " failed";
      ShowMessageBox(text, "Title " + std::to_string(i));
      closedBeforeReturn[i] = closer.WasClosed(text);
      ++returned;
    });
  }
  RunEventsUntil([&] { return returned == kWorkers; });
  for (auto& w : workers) w.join();

  EXPECT_EQ(closer.MostOpenAtOnce(), 1);
  const std::vector<SeenBox> seen = closer.Seen();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kWorkers));
  for (int i = 0; i < kWorkers; ++i) {
    const std::string text = "Worker " + std::to_string(i) + " failed";
    auto box =
        std::find_if(seen.begin(), seen.end(), [&](const SeenBox& b) { return b.text == text; });
    ASSERT_NE(box, seen.end()) << text;
    EXPECT_EQ(box->title, "Title " + std::to_string(i));
    EXPECT_TRUE(box->centred);
    EXPECT_TRUE(closedBeforeReturn[i]) << "worker " << i << " went on before its box was closed";
  }
}

TEST_F(MessageBoxTest, BoxOfTheGuiThreadComesFirstAndWorkersWaitForIt) {
  std::atomic<bool> askNow{false};
  const auto opened = std::chrono::steady_clock::now();
  // The GUI thread's box stays open long enough for the worker's request to arrive meanwhile.
  BoxCloser closer([&](const MessageBoxWindow& box) {
    return box.Text() != "ComPort  Error !!" || std::chrono::steady_clock::now() - opened > 100ms;
  });
  std::atomic<bool> workerDone{false};
  std::thread worker([&] {
    while (!askNow) std::this_thread::sleep_for(1ms);
    ShowMessageBox("Download Error !!", "Error");
    workerDone = true;
  });
  Fl::add_timeout(
      0.001, [](void* ask) { static_cast<std::atomic<bool>*>(ask)->store(true); }, &askNow);
  ShowMessageBox("ComPort  Error !!", "Error");
  RunEventsUntil([&] { return workerDone.load(); });
  worker.join();

  EXPECT_EQ(closer.MostOpenAtOnce(), 1);
  EXPECT_EQ(closer.Closed(), (std::vector<std::string>{"ComPort  Error !!", "Download Error !!"}));
}

TEST_F(MessageBoxTest, GuiThreadBoxOpensInsideTheLoopOfAnotherBox) {
  std::atomic<bool> innerReturned{false};
  BoxCloser closer(
      [&](const MessageBoxWindow& box) { return box.Text() == "inner" || innerReturned.load(); });
  Fl::add_timeout(
      0.02,
      [](void* returned) {
        ShowMessageBox("inner", "Inner");
        static_cast<std::atomic<bool>*>(returned)->store(true);
      },
      &innerReturned);
  ShowMessageBox("outer", "Outer");

  EXPECT_TRUE(innerReturned);
  EXPECT_EQ(closer.MostOpenAtOnce(), 2);
  EXPECT_EQ(closer.Closed(), (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(MessageBoxTest, HookStandsInForTheBoxOnTheAskingThread) {
  std::vector<MessageBoxRequest> asked;
  SetMessageBoxHook([&](const MessageBoxRequest& r) { asked.push_back(r); });
  std::thread worker([] { ShowMessageBox("Write Data Error !!", "Error"); });
  const std::thread::id workerId = worker.get_id();
  worker.join();
  SetMessageBoxHook(nullptr);

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Write Data Error !!");
  EXPECT_EQ(asked[0].title, "Error");
  EXPECT_EQ(asked[0].thread, workerId);
}

}  // namespace
}  // namespace gui
