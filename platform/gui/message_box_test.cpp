/*
 * Exercises ShowMessageBox with real FLTK windows, with a BoxCloser timer on the GUI thread
 * standing in for the user. The tests cover worker requests shown one at a time, a GUI-thread box
 * that comes first while a worker waits, a box opened inside another box's modal loop, a worker's
 * box that leaves other windows responsive, and the test hook. Worker threads block inside
 * ShowMessageBox, so the GUI thread must keep running events, through RunEventsUntil or a box's
 * own loop, for them to return.
 */
#include "platform/gui/message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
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
#include "platform/gui/test_support/box_closer.h"
#include "platform/gui/test_support/screen_click.h"

namespace gui {
namespace {

using namespace std::chrono_literals;

// Pumps events in 10 ms waits until `done` holds or ten seconds pass, so a stuck box fails the
// checks below instead of hanging the test.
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
  // char rather than bool: each worker writes only its own element, which std::vector<bool> would
  // pack into shared bits.
  std::vector<char> closedBeforeReturn(kWorkers, 0);
  std::vector<std::thread> workers;
  for (int i = 0; i < kWorkers; ++i) {
    workers.emplace_back([&, i] {
      const std::string text = "Worker " + std::to_string(i) + " failed";
      ShowMessageBox(text, "Title " + std::to_string(i));
      // Read after the call returns, so true means the closer recorded the close before this
      // worker was released.
      closedBeforeReturn[i] = closer.WasClosed(text);
      ++returned;
    });
  }
  RunEventsUntil([&] { return returned == kWorkers; });
  for (auto& w : workers) w.join();

  // No poll of the closer ever saw two boxes open together.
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
    // The GUI thread's box is held for over 100 ms; any other box may close at once.
    return box.Text() != "ComPort  Error !!" || std::chrono::steady_clock::now() - opened > 100ms;
  });
  std::atomic<bool> workerDone{false};
  std::thread worker([&] {
    while (!askNow) std::this_thread::sleep_for(1ms);
    ShowMessageBox("Download Error !!", "Error");
    workerDone = true;
  });
  // The box opens right after this, so the 1 ms timeout fires inside its modal loop while it is
  // open.
  Fl::add_timeout(
      0.001, [](void* ask) { static_cast<std::atomic<bool>*>(ask)->store(true); }, &askNow);
  ShowMessageBox("ComPort  Error !!", "Error");
  // The worker's request arrives while the GUI box is open and waits; after that box closes, this
  // loop lets the worker's box open and close.
  RunEventsUntil([&] { return workerDone.load(); });
  worker.join();

  EXPECT_EQ(closer.MostOpenAtOnce(), 1);
  // The order of closing shows the worker's box was held back until the GUI thread's box had
  // closed.
  EXPECT_EQ(closer.Closed(), (std::vector<std::string>{"ComPort  Error !!", "Download Error !!"}));
}

TEST_F(MessageBoxTest, GuiThreadBoxOpensInsideTheLoopOfAnotherBox) {
  std::atomic<bool> innerReturned{false};
  BoxCloser closer(
      [&](const MessageBoxWindow& box) { return box.Text() == "inner" || innerReturned.load(); });
  Fl::add_timeout(
      0.02,
      [](void* returned) {
        // Runs from the outer box's modal loop, so this box opens inside that loop.
        ShowMessageBox("inner", "Inner");
        static_cast<std::atomic<bool>*>(returned)->store(true);
      },
      &innerReturned);
  ShowMessageBox("outer", "Outer");

  EXPECT_TRUE(innerReturned);
  // Two boxes at once: the inner box is up while the outer one is still open.
  EXPECT_EQ(closer.MostOpenAtOnce(), 2);
  EXPECT_EQ(closer.Closed(), (std::vector<std::string>{"inner", "outer"}));
}

// What the run loop of a window does while a worker's box is open: it keeps turning, and the
// window's controls take clicks; the worker goes on once its box is closed.
TEST_F(MessageBoxTest, AWorkersBoxHoldsOnlyTheWorker) {
  const auto start = std::chrono::steady_clock::now();
  // Closes a box that nobody could click away, so that a failure does not hang the test.
  BoxCloser rescue(
      [&](const MessageBoxWindow&) { return std::chrono::steady_clock::now() - start > 5s; });
  Fl_Window other(0, 0, 200, 100, "Other");
  Fl_Button button(20, 20, 160, 60, "Tick");
  int pressed = 0;
  button.callback([](Fl_Widget*, void* count) { ++*static_cast<int*>(count); }, &pressed);
  other.end();
  other.show();

  std::atomic<bool> returned{false};
  std::thread worker([&] {
    ShowMessageBox("Download Error !!", "Error");
    returned = true;
  });
  int turnsWhileOpen = 0;
  bool pressedWhileOpen = false;
  bool returnedBeforeOk = false;
  bool okClicked = false;
  // Turns the loop by hand with Fl::check, as a window's run loop would, for at most eight
  // seconds.
  while (!returned && std::chrono::steady_clock::now() - start < 8s) {
    Fl::check();
    std::this_thread::sleep_for(2ms);
    const std::vector<MessageBoxWindow*> open = OpenMessageBoxes();
    // Nothing to do until the worker's box is up, or once OK has been clicked.
    if (open.empty() || okClicked) continue;
    // After a few turns with the box open, a real click is sent to the other window's button.
    if (++turnsWhileOpen == 5) {
      ASSERT_TRUE(ClickOnScreen(button));
    }
    // A count of one shows the click got past the open box; the worker must still be blocked at
    // this moment.
    if (pressed == 1 && !pressedWhileOpen) {
      pressedWhileOpen = true;
      returnedBeforeOk = returned;
      // front() is the most recently shown box, here the worker's only one.
      ASSERT_TRUE(ClickOnScreen(open.front()->OkButton()));
      okClicked = true;
    }
  }
  worker.join();

  EXPECT_TRUE(pressedWhileOpen);
  EXPECT_FALSE(returnedBeforeOk);
  EXPECT_TRUE(returned);
  // An empty rescue list means the real OK click, not the timed rescue, closed the box.
  EXPECT_TRUE(rescue.Closed().empty()) << "the box could not be clicked away";
  EXPECT_GT(turnsWhileOpen, 5);
}

TEST_F(MessageBoxTest, HookStandsInForTheBoxOnTheAskingThread) {
  std::vector<MessageBoxRequest> asked;
  // The hook runs on the worker's thread; join orders its write before the reads below.
  SetMessageBoxHook([&](const MessageBoxRequest& r) { asked.push_back(r); });
  std::thread worker([] { ShowMessageBox("Write Data Error !!", "Error"); });
  const std::thread::id workerId = worker.get_id();
  worker.join();
  SetMessageBoxHook(nullptr);

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, "Write Data Error !!");
  EXPECT_EQ(asked[0].title, "Error");
  // The request carries the id of the asking thread, not the GUI thread.
  EXPECT_EQ(asked[0].thread, workerId);
}

}  // namespace
}  // namespace gui
