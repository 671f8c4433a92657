// The connect toggle on the real main panel, against the simulated camera over a
// pseudo-terminal.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl_Return_Button.H>
// clang-format on

#include <algorithm>
#include <vector>

#include "camera_link/visca.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/updater_fixture.h"
#include "platform/cvi/panel_inspection.h"
#include "platform/cvi/rs232.h"
#include "platform/cvi/user_interface.h"
#include "platform/gui/message_box.h"
#include "platform/serial/serial_device.h"
#include "testing/x11/find_widget.h"
#include "testing/x11/window_user.h"
#include "testing/x11/x_events.h"

namespace updater_test {
namespace {

using camera_sim::Direction;

class ConnectTest : public UpdaterFixture {
 protected:
  // Writes the address-set broadcast as a program would and runs passes until the receive
  // handler has seen the camera's answer.
  bool BroadcastIsAnswered() {
    vsk3_success = 0;
    if (cvi::ComWrt(kCom, kViscaAddressSetBroadcast.data(), 4) != 4) return false;
    for (int pass = 0; pass < 2000 && vsk3_success == 0; ++pass) cvi::ProcessSystemEvents();
    return vsk3_success == 1;
  }
  std::vector<int> RatesHeard() const {
    std::vector<int> rates;
    for (const auto& byte : camera->Wire()) {
      if (byte.direction == Direction::kToCamera) rates.push_back(byte.rate);
    }
    return rates;
  }
  static bool SelectorsDimmed() { return Dimmed(MAIN_RING_COMPORT) && Dimmed(MAIN_RING_BAUD); }
  static bool SelectorsEnabled() { return !Dimmed(MAIN_RING_COMPORT) && !Dimmed(MAIN_RING_BAUD); }
};

TEST_F(ConnectTest, ConnectOpensThePortAtTheChosenRateWithTheReceiveHandlerInstalled) {
  StartCamera({.cameraRate = 19200, .address = 3});
  ConnectAt(19200);
  EXPECT_EQ(Value(MAIN_TOGGLE_CONNECT), 1);
  EXPECT_TRUE(SelectorsDimmed());
  EXPECT_FALSE(Dimmed(MAIN_BTN_LOAD_FW));
  EXPECT_TRUE(Dimmed(MAIN_BTN_DOWNLOAD)) << "the toggle does not touch Download";
  EXPECT_TRUE(popups.empty());
  EXPECT_EQ(serial::OpenComPort(kCom), nullptr) << "the port is held";

  ASSERT_TRUE(BroadcastIsAnswered());
  EXPECT_EQ(s32MachineID, 3);
  EXPECT_EQ(RatesHeard(), std::vector<int>(4, 19200));
}

TEST_F(ConnectTest, DisconnectClosesThePortAndGivesTheSelectorsBack) {
  StartCamera();
  ConnectAt(9600);
  ClickConnect();
  EXPECT_EQ(Value(MAIN_TOGGLE_CONNECT), 0);
  EXPECT_TRUE(SelectorsEnabled());
  EXPECT_TRUE(Dimmed(MAIN_BTN_LOAD_FW));
  EXPECT_LT(cvi::ComWrt(kCom, kViscaAddressSetBroadcast.data(), 4), 0);
  EXPECT_NE(serial::OpenComPort(kCom), nullptr) << "another program can have the port";
}

TEST_F(ConnectTest, ConnectingAgainTakesTheRateNowChosen) {
  StartCamera({.cameraRate = 115200});
  ConnectAt(9600);
  ClickConnect();
  ConnectAt(115200);
  ASSERT_TRUE(BroadcastIsAnswered());
  EXPECT_EQ(RatesHeard(), std::vector<int>(4, 115200));
}

TEST_F(ConnectTest, AHeldPortShowsItsPopUpOnceAndLeavesTheToggleOffAndLoadFwDimmed) {
  StartCamera();
  auto holder = serial::OpenComPort(kCom);  // another program has the port
  ASSERT_NE(holder, nullptr);
  ConnectAt(9600);
  EXPECT_EQ(popups, (std::vector<Popup>{{"Error", "Open ComPort  Error !!\n"}}));
  EXPECT_EQ(Value(MAIN_TOGGLE_CONNECT), 0);
  EXPECT_TRUE(Dimmed(MAIN_BTN_LOAD_FW));
  EXPECT_TRUE(SelectorsEnabled());

  holder.reset();
  ClickConnect();
  EXPECT_EQ(popups.size(), 1u);
  EXPECT_EQ(Value(MAIN_TOGGLE_CONNECT), 1);
  EXPECT_FALSE(Dimmed(MAIN_BTN_LOAD_FW));
}

// The same with the real box: the panel is as above once OK has closed it.
TEST_F(ConnectTest, AHeldPortsRealPopUpIsClosedByOk) {
  StartCamera();
  auto holder = serial::OpenComPort(kCom);
  ASSERT_NE(holder, nullptr);
  gui::SetMessageBoxHook(nullptr);
  xtest::WindowUser user("Error", [](Fl_Window* box) {
    xtest::ClickWidget(xtest::FindWidgetOf<Fl_Return_Button>(box));
  });
  ConnectAt(9600);
  EXPECT_TRUE(user.Acted());
  EXPECT_EQ(Value(MAIN_TOGGLE_CONNECT), 0);
  EXPECT_TRUE(Dimmed(MAIN_BTN_LOAD_FW));
  EXPECT_TRUE(SelectorsEnabled());
}

// The toggle's caption says what the link is: "Disconnect" while connected, "Connect" otherwise,
// also after an open that failed.
TEST_F(ConnectTest, TheTogglesCaptionTellsWhetherThePortIsConnected) {
  StartCamera();
  Fl_Widget* toggle = cvi::ControlWidget(panelHandle, MAIN_TOGGLE_CONNECT);
  EXPECT_STREQ(toggle->label(), "Connect");
  ConnectAt(9600);
  EXPECT_STREQ(toggle->label(), "Disconnect");
  ClickConnect();
  EXPECT_STREQ(toggle->label(), "Connect");
  auto holder = serial::OpenComPort(kCom);
  ASSERT_NE(holder, nullptr);
  ClickConnect();
  EXPECT_EQ(popups.size(), 1u);
  EXPECT_EQ(Value(MAIN_TOGGLE_CONNECT), 0);
  EXPECT_STREQ(toggle->label(), "Connect");
}

TEST_F(ConnectTest, TogglingOffWhileNotConnectedOnlyReadsTheSelectors) {
  SelectPort(5, 38400);
  Connect(panelHandle, MAIN_TOGGLE_CONNECT, cvi::EVENT_COMMIT, nullptr, 0, 0);
  EXPECT_EQ(ComPort, 5);
  EXPECT_EQ(s32Baudrate, 38400);
  EXPECT_TRUE(SelectorsEnabled());
  EXPECT_TRUE(Dimmed(MAIN_BTN_LOAD_FW));
  EXPECT_TRUE(popups.empty());
}

}  // namespace
}  // namespace updater_test
