// A download that finds no camera address: the panel already shows the failure when the real
// " Machine ID Error " box opens over it.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl_Return_Button.H>
// clang-format on

#include <string>
#include <vector>

#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/dsp_wire.h"
#include "dsp_updater/test_support/updater_fixture.h"
#include "platform/gui/message_box.h"
#include "platform/gui/message_box_window.h"
#include "testing/x11/find_widget.h"
#include "testing/x11/window_user.h"
#include "testing/x11/x_events.h"

namespace updater_test {
namespace {

class MachineIdEnding : public UpdaterFixture {
 protected:
  // What the main panel shows: the three LEDs (busy, fail, pass), then whether Download, the
  // pan/tilt button and Load FW are dimmed.
  static std::vector<int> PanelState() {
    std::vector<int> state;
    for (int led : {MAIN_LED_BUSY, MAIN_LED_FAIL, MAIN_LED_PASS}) state.push_back(Value(led));
    for (int button : {MAIN_BTN_DOWNLOAD, MAIN_AUX_BUTTON, MAIN_BTN_LOAD_FW}) {
      state.push_back(Dimmed(button) ? 1 : 0);
    }
    return state;
  }
};

// A camera at address 0 answers the broadcast with 88 30 01 FF, an address outside 1 to 7.
TEST_F(MachineIdEnding, TheBoxOpensOverThePanelsFailureEnding) {
  StartCamera({.cameraRate = 115200, .address = 0});
  ConnectAt(115200);
  ChooseImage(SmallDspImage());
  gui::SetMessageBoxHook(nullptr);
  std::vector<int> whileOpen;
  std::string text;
  xtest::WindowUser user("Error", [&](Fl_Window* box) {
    whileOpen = PanelState();
    text = static_cast<gui::MessageBoxWindow*>(box)->Text();
    xtest::ClickWidget(xtest::FindWidgetOf<Fl_Return_Button>(box));
  });
  EXPECT_EQ(ClickDownload(), Broadcast());
  ASSERT_TRUE(user.Acted());
  EXPECT_EQ(text, " Machine ID Error \n");
  const std::vector<int> failed = {0, 1, 0, 0, 0, 0};
  EXPECT_EQ(whileOpen, failed);
  EXPECT_EQ(PanelState(), failed);
}

}  // namespace
}  // namespace updater_test
