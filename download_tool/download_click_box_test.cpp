// The click and its run loop with the real message boxes under a display: what a box does to the
// rest of the window and to the run.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <FL/Fl.H>
// clang-format on

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "download_tool/baud_request.h"
#include "download_tool/com_port.h"
#include "download_tool/download_thread.h"
#include "download_tool/error_box.h"
#include "download_tool/receive_thread.h"
#include "download_tool/run_loop.h"
#include "download_tool/test_support/click_fixture.h"
#include "download_tool/test_support/image_files.h"
#include "platform/gui/test_support/box_closer.h"
#include "platform/gui/test_support/screen_click.h"
#include "platform/win32/threads_test_seam.h"
#include "testing/pty/pty_pair.h"

namespace download_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ::testing::ElementsAre;

// Runs `step` on the GUI thread every 5 ms, inside whatever loop processes the events, until it
// returns true.
class OnEveryTick {
 public:
  explicit OnEveryTick(std::function<bool()> step) : step_(std::move(step)) {
    Fl::add_timeout(kTick, Tick, this);
  }
  ~OnEveryTick() { Fl::remove_timeout(Tick, this); }

 private:
  static constexpr double kTick = 0.005;
  static void Tick(void* self) {
    if (!static_cast<OnEveryTick*>(self)->step_()) Fl::repeat_timeout(kTick, Tick, self);
  }
  std::function<bool()> step_;
};

// Ends the test program when what it guards has not finished in time: a run that hangs must fail
// the test, not hold up the suite.
class Watchdog {
 public:
  Watchdog(std::chrono::seconds limit, const char* what)
      : thread_([this, limit, what] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "%s did not end within %lld s\n", what,
                         static_cast<long long>(limit.count()));
            std::_Exit(1);
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

class DownloadClickBoxTest : public ClickFixture {
 protected:
  void TearDown() override {
    win32::SetThreadCreationHook(nullptr);
    ClickFixture::TearDown();
  }
};

// One worker shows its box, as the download worker does at the end of a failed run; meanwhile
// another asks for a baud rate. The run loop must go on serving it and the window must take
// clicks while the box is open; closing the box lets its worker go on.
TEST_F(DownloadClickBoxTest, AWorkersBoxHoldsOnlyThatWorker) {
  pty::PtyPair far(Ports(), 1);
  BuildWindow(true);
  TRunState run;
  run.ComPortNo = 1;
  run.ComBaudRate = 9600;
  ASSERT_EQ(OpenComPort(run, 1), 0);
  run.Downloading = true;

  std::atomic<bool> boxOpen{false};
  std::atomic<bool> boxReturned{false};
  std::atomic<bool> requestServed{false};
  std::atomic<int> requestResult{1};
  std::thread boxWorker([&] {
    ShowErrorBox("Download Error !!");
    boxReturned = true;
    // The other worker's request is served before the run ends, or the test has failed.
    const auto deadline = Clock::now() + 5s;
    while (!requestServed && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    run.Downloading = false;
  });
  std::thread requestWorker([&] {
    while (!boxOpen) std::this_thread::sleep_for(1ms);
    requestResult = RequestBaudRate(115200, run.BaudRequest);
    requestServed = true;
  });

  const bool startedTicked = window->DSP_CheckBox->Checked();
  const auto start = Clock::now();
  int ticksOpen = 0;
  bool toggledWhileOpen = false;
  bool servedWhileOpen = false;
  int rateWhileOpen = 0;
  bool returnedBeforeOk = true;
  bool okClicked = false;
  bool rescued = false;
  OnEveryTick technician([&] {
    const std::vector<gui::MessageBoxWindow*> open = gui::OpenMessageBoxes();
    if (open.empty()) return okClicked;
    if (Clock::now() - start > 8s) {  // nothing could close it: let the test end
      rescued = true;
      open.front()->hide();
      return true;
    }
    if (++ticksOpen == 3) {
      EXPECT_EQ(open.front()->Text(), "Download Error !!");
      boxOpen = true;
      EXPECT_TRUE(gui::ClickOnScreen(*window->DSP_CheckBox->Widget()));
    }
    toggledWhileOpen = toggledWhileOpen || window->DSP_CheckBox->Checked() != startedTicked;
    if (requestServed && !servedWhileOpen) {
      servedWhileOpen = true;
      rateWhileOpen = far.SlaveLine().settings.baud;
    }
    const bool waitedLongEnough = Clock::now() - start > 4s;
    if (!okClicked && ((toggledWhileOpen && servedWhileOpen) || waitedLongEnough)) {
      returnedBeforeOk = boxReturned;
      okClicked = true;
      EXPECT_TRUE(gui::ClickOnScreen(open.front()->OkButton()));
    }
    return false;
  });
  RunLoop(run, *window->Processing_States);
  if (!requestServed) run.BaudRequest = -1;  // nobody serves it any more
  boxWorker.join();
  requestWorker.join();
  OpenComPort(run, 0);

  EXPECT_TRUE(toggledWhileOpen) << "the check box took no click while the box was open";
  EXPECT_TRUE(servedWhileOpen) << "the baud request waited for the box";
  EXPECT_EQ(rateWhileOpen, 115200);
  EXPECT_EQ(requestResult, 0);
  EXPECT_FALSE(returnedBeforeOk) << "the worker went on before its box was closed";
  EXPECT_TRUE(boxReturned);
  EXPECT_FALSE(rescued) << "the box's OK did not close it";
}

// When the port refuses 115200 the window sends the address-set broadcast before it shows
// "ComPort  Error !!": while that box is open the camera has heard the start command and the six
// broadcasts (no camera answers them at the rate the line kept), and nothing follows once it is
// closed. Sent after the box, the broadcast would wait for the technician's OK.
TEST_F(DownloadClickBoxTest, TheBroadcastHasGoneOutWhenTheComPortErrorIsShown) {
  camera = std::make_unique<camera_sim::Camera>();
  inProcess = std::make_unique<camera_sim::InProcessPort>(
      *camera, camera_sim::DeviceFaults{.refusedRates = {115200}});
  inProcess->InstallAs(1);
  BuildWindow(true);
  window->ComPort_ComboBox->SetText("1");
  window->DSP_PATH_Edit->SetText(WriteImage("dsp.bin", DspImage()));
  Tick(true, false, false);
  std::optional<Bytes> heardWhileOpen;
  gui::BoxCloser technician([&](const gui::MessageBoxWindow& box) {
    if (box.Text() == "ComPort  Error !!" && !heardWhileOpen) heardWhileOpen = ToCamera();
    return true;
  });
  {
    Watchdog watchdog(30s, "a click whose change to 115200 was refused");
    window->DownLoadAP->Widget()->do_callback();
  }

  EXPECT_THAT(technician.SeenTexts(), ElementsAre("ComPort  Error !!", "Download Error !!"));
  Bytes expected = {0x81, 0x01, 0x04, 0x75, 0xBB, 0xCC, 0xDD, 0xFF};
  for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {0x88, 0x30, 0x01, 0xFF});
  ASSERT_TRUE(heardWhileOpen.has_value()) << "no \"ComPort  Error !!\" box was seen";
  EXPECT_EQ(*heardWhileOpen, expected);
  EXPECT_EQ(ToCamera(), expected);
  EXPECT_EQ(window->Processing_States->Text(), "Ready");
}

struct WorkerStartCase {
  const char* name;
  win32::LPTHREAD_START_ROUTINE refused;
  bool cameraHearsTheStartCommand;  // the download worker ran
  friend void PrintTo(const WorkerStartCase& c, std::ostream* os) { *os << c.name; }
};

class WorkerThatCannotStartTest : public DownloadClickBoxTest,
                                  public ::testing::WithParamInterface<WorkerStartCase> {};

// Without its receive worker the download worker cannot hear the camera: every rate it asks for
// is refused and it ends with its own "Download Error !!". Without the download worker the click
// shows the box itself.
TEST_P(WorkerThatCannotStartTest, EndsTheRunWithTheDownloadErrorThenReady) {
  StartCamera();
  BuildWindow(true);
  window->DSP_PATH_Edit->SetText(WriteImage("dsp.bin", DspImage()));
  Tick(true, false, false);
  window->Processing_States->SetText("");
  const win32::LPTHREAD_START_ROUTINE refused = GetParam().refused;
  win32::SetThreadCreationHook(
      [refused](win32::LPTHREAD_START_ROUTINE start) { return start == refused; });
  gui::BoxCloser technician;
  {
    Watchdog watchdog(30s, "a click whose worker could not start");
    window->DownLoadAP->Widget()->do_callback();
  }
  EXPECT_THAT(technician.SeenTexts(), ElementsAre("Download Error !!"));
  const Bytes start = {0x81, 0x01, 0x04, 0x75, 0xBB, 0xCC, 0xDD, 0xFF};
  EXPECT_EQ(ToCamera(), GetParam().cameraHearsTheStartCommand ? start : Bytes{});
  ExpectIdle();
}

INSTANTIATE_TEST_SUITE_P(
    Workers, WorkerThatCannotStartTest,
    ::testing::Values(WorkerStartCase{"ReceiveWorker", ReceiveThreadEntry, true},
                      WorkerStartCase{"DownloadWorker", DownloadThreadEntry, false}),
    [](const ::testing::TestParamInfo<WorkerStartCase>& info) { return info.param.name; });

}  // namespace
}  // namespace download_test
