// A pass while window events wait in the display connection's queue: characters waiting on a port
// still reach its receive callback in that very pass.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
// clang-format on

#include <cstdint>
#include <vector>

#include "platform/cvi/rs232.h"
#include "platform/cvi/test_support/characters_waiting.h"
#include "platform/cvi/user_interface.h"
#include "testing/pty/pty_pair.h"
#include "testing/pty/temp_port_folders.h"
#include "testing/x11/x_events.h"

namespace cvi {
namespace {

constexpr int kPort = 3;
int calls = 0;

void TakeWaiting(int port, int, void*) {
  ++calls;
  uint8_t chunk[64];
  ComRd(port, chunk, GetInQLen(port));
}

class PassWithWindowEventsTest : public pty::TempPortFolders {
 protected:
  void SetUp() override {
    pty::TempPortFolders::SetUp();
    ASSERT_EQ(InitCVIRTEEx(0, nullptr, nullptr), 1);
    calls = 0;
  }
  void TearDown() override {
    CloseCom(kPort);
    pty::TempPortFolders::TearDown();
  }

  // An event for `window` that the display has sent back and that now waits in Xlib's queue,
  // unhandled, as pointer motion and exposures do while a program is busy.
  static void QueueWindowEvent(Fl_Window& window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = fl_xid(&window);
    event.xclient.message_type = XInternAtom(fl_display, "ORVO_TEST_NUDGE", False);
    event.xclient.format = 32;
    XSendEvent(fl_display, fl_xid(&window), False, NoEventMask, &event);
    XSync(fl_display, False);
  }
};

TEST_F(PassWithWindowEventsTest, ReceiveCallbacksRunInThePassThatHandlesThem) {
  Fl_Window window(100, 60);
  window.show();
  xtest::WaitUntilMapped(&window);
  pty::PtyPair far(Ports(), kPort);
  ASSERT_EQ(OpenComConfig(kPort, "", 9600, 0, 8, 1, 512, 512), 0);
  ASSERT_EQ(InstallComCallback(kPort, LWRS_RXCHAR, 0, 0, TakeWaiting, nullptr), 0);

  far.Send(std::vector<uint8_t>{0x90, 0x51, 0xFF});
  ASSERT_TRUE(CharactersWaiting(kPort, 3));
  ASSERT_EQ(GetInQLen(kPort), 3);
  QueueWindowEvent(window);
  ASSERT_GT(XQLength(fl_display), 0);
  ProcessSystemEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(GetInQLen(kPort), 0);

  ProcessSystemEvents();
  EXPECT_EQ(calls, 1) << "nothing more waits";
}

}  // namespace
}  // namespace cvi
