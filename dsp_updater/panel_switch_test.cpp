// The pan/tilt button, the pan/tilt panel's close box and Quit on the display: only a press of a
// button counts, and a switch shows the new panel before it takes the old one away, so that the
// technician never faces an empty screen.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
// clang-format on

#include <vector>

#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/updater_fixture.h"
#include "platform/cvi/panel_inspection.h"
#include "platform/cvi/user_interface.h"
#include "testing/x11/map_watch.h"
#include "testing/x11/x_events.h"

namespace updater_test {
namespace {

using PanelSwitch = UpdaterFixture;

Window XWindow(int panel) {
  return fl_xid(cvi::PanelWindow(panel));
}

TEST_F(PanelSwitch, ARightClickOnThePanTiltButtonKeepsTheMainPanel) {
  xtest::ClickWidget(cvi::ControlWidget(panelHandle, MAIN_AUX_BUTTON), 3);
  EXPECT_TRUE(cvi::PanelShown(panelHandle));
  EXPECT_FALSE(cvi::PanelShown(PT_PanHandle));
}

// Inside the event loop: a right click on Quit, then, a moment later, a left click. The loop must
// still run when the left click comes.
TEST_F(PanelSwitch, ARightClickOnQuitKeepsTheProgramRunning) {
  struct Clicks {
    Fl_Widget* quit;
    bool runningAfterRightClick = false;
    static void Right(void* self) {
      xtest::ClickWidget(static_cast<Clicks*>(self)->quit, 3);
      Fl::add_timeout(0.01, Left, self);
    }
    static void Left(void* self) {
      static_cast<Clicks*>(self)->runningAfterRightClick = true;
      xtest::ClickWidget(static_cast<Clicks*>(self)->quit, 1);
    }
  } clicks{cvi::ControlWidget(panelHandle, MAIN_BTN_QUIT)};
  ASSERT_NE(clicks.quit, nullptr);
  Fl::add_timeout(0.0, Clicks::Right, &clicks);
  EXPECT_EQ(cvi::RunUserInterface(), 0);
  Fl::remove_timeout(Clicks::Left, &clicks);
  EXPECT_TRUE(clicks.runningAfterRightClick);
}

TEST_F(PanelSwitch, TheNewPanelIsMappedBeforeTheOldOneIsUnmappedBothWays) {
  xtest::MapWatch watch;
  const Window mainBefore = XWindow(panelHandle);
  xtest::ClickWidget(cvi::ControlWidget(panelHandle, MAIN_AUX_BUTTON));
  ASSERT_TRUE(cvi::PanelShown(PT_PanHandle));
  const Window panTilt = XWindow(PT_PanHandle);
  EXPECT_EQ(watch.Take({mainBefore, panTilt}),
            (std::vector<xtest::MapChange>{{panTilt, true}, {mainBefore, false}}));

  xtest::WaitUntilMapped(cvi::PanelWindow(PT_PanHandle));
  xtest::CloseWindow(cvi::PanelWindow(PT_PanHandle));
  ASSERT_TRUE(cvi::PanelShown(panelHandle));
  const Window mainAfter = XWindow(panelHandle);
  EXPECT_EQ(watch.Take({mainAfter, panTilt}),
            (std::vector<xtest::MapChange>{{mainAfter, true}, {panTilt, false}}));
}

}  // namespace
}  // namespace updater_test
