// The frame of the program on the display with its real panels: switching panels, the close
// boxes, Quit, the diagnostic output and its text box, and how the panels read.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <FL/fl_draw.H>
// clang-format on

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dsp_updater/LogFunc.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "platform/cvi/panel_inspection.h"
#include "platform/cvi/user_interface.h"
#include "platform/cvi/utility.h"
#include "testing/pty/temp_folder.h"
#include "testing/x11/find_widget.h"
#include "testing/x11/window_user.h"
#include "testing/x11/x_events.h"

namespace {

namespace fs = std::filesystem;

// The panels loaded as the program loads them, with the settings row of debug mode as a test sets
// it.
class FrameTest : public ::testing::Test {
 protected:
  // Loads the main and pan/tilt panels from a copy of MainPL.uir in a fresh temporary folder, made
  // the project folder so that the bare name given to LoadPanel is found there; neither panel is
  // displayed yet, and the diagnostic panel is left to StartInDebugMode.
  void SetUp() override {
    ASSERT_EQ(cvi::InitCVIRTEEx(0, nullptr, nullptr), 1);
    fs::copy_file(ORVO_MAINPL_UIR, folder_.Path() / "MainPL.uir");
    cvi::SetProjectDir(folder_.Path().string());
    // Zeroed settings leave the debug mode at 0, so DebugMode() is false and ShowMessage writes
    // nothing until a test calls StartInDebugMode(1).
    std::memset(ts_SystemDefParamGp, 0, sizeof ts_SystemDefParamGp);
    panelHandle = cvi::LoadPanel(0, "MainPL.uir", MAIN_PANEL);
    PT_PanHandle = cvi::LoadPanel(0, "MainPL.uir", PT_PANEL);
    ASSERT_GT(panelHandle, 0);
    ASSERT_GT(PT_PanHandle, 0);
  }
  // Discards only the panels that were loaded (handle above 0) and sets every handle back to 0,
  // since the handles are the program's globals and the next test starts from them; Fl::check then
  // lets FLTK handle the events the discarded windows left pending.
  void TearDown() override {
    for (int* handle : {&debugPanel, &panelHandle, &PT_PanHandle}) {
      if (*handle > 0) cvi::DiscardPanel(*handle);
      *handle = 0;
    }
    Fl::check();
    cvi::SetProjectDir("");
  }

  // The mode is set first because DebugMode reads it at each ShowMessage; each panel is waited for
  // until mapped, so that synthetic clicks and close requests reach real windows.
  void StartInDebugMode(int mode) {
    ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val = mode;
    debugPanel = cvi::LoadPanel(0, "MainPL.uir", DEBUG_PANEL);
    ASSERT_GT(debugPanel, 0);
    Show(debugPanel);
    Show(panelHandle);
  }
  static void Show(int panel) {
    cvi::DisplayPanel(panel);
    xtest::WaitUntilMapped(cvi::PanelWindow(panel));
  }
  // The 2048-byte buffer holds any text ShowMessage can put in the box, at most 1023 characters a
  // message, with room for several.
  static std::string Text(int panel, int control) {
    char text[2048];
    EXPECT_EQ(cvi::GetCtrlVal(panel, control, text), 0);
    return text;
  }
  static int Number(int panel, int control) {
    // Starts at -1 so that a read that fails does not pass as a 0 value.
    int value = -1;
    EXPECT_EQ(cvi::GetCtrlVal(panel, control, &value), 0);
    return value;
  }
  static int Attribute(int panel, int control, int attribute) {
    int value = -1;
    EXPECT_EQ(cvi::GetCtrlAttribute(panel, control, attribute, &value), 0);
    return value;
  }

  pty::TempFolder folder_;
};

// PT_UI_BT_CB shows the pan/tilt panel and hides the main one, and PT_PNL_CB's close event
// reverses that, both because no update runs; hiding a panel must keep every text, number, lamp
// and attribute.
TEST_F(FrameTest, ThePanTiltButtonAndTheCloseBoxSwitchPanelsAndEveryValueStays) {
  StartInDebugMode(1);
  cvi::SetCtrlVal(panelHandle, MAIN_FILE_PATH, "/images/dsp.bin");
  cvi::SetCtrlVal(panelHandle, MAIN_TEXT_PROGRESS, "42 %");
  cvi::SetCtrlVal(panelHandle, MAIN_LED_FAIL, 1);
  cvi::SetCtrlVal(PT_PanHandle, PT_PAN_FILE_PATH, "/images/pan.hex");
  cvi::SetCtrlVal(PT_PanHandle, PT_PROGRESS, 120);

  xtest::ClickWidget(cvi::ControlWidget(panelHandle, MAIN_AUX_BUTTON));
  EXPECT_TRUE(cvi::PanelShown(PT_PanHandle));
  EXPECT_FALSE(cvi::PanelShown(panelHandle));
  EXPECT_TRUE(cvi::PanelShown(debugPanel)) << "the diagnostic panel is not touched";
  xtest::WaitUntilMapped(cvi::PanelWindow(PT_PanHandle));
  // Values set after the switch check that changes made while a panel is shown also survive its
  // being hidden.
  cvi::SetCtrlVal(PT_PanHandle, PT_TILT_FILE_PATH, "/images/tilt.hex");
  cvi::SetCtrlVal(PT_PanHandle, PT_LED_DONE, 1);
  cvi::SetCtrlAttribute(PT_PanHandle, PT_IND_FAIL, cvi::ATTR_VISIBLE, 1);

  xtest::CloseWindow(cvi::PanelWindow(PT_PanHandle));
  EXPECT_TRUE(cvi::PanelShown(panelHandle));
  EXPECT_FALSE(cvi::PanelShown(PT_PanHandle));
  EXPECT_TRUE(cvi::PanelShown(debugPanel));
  EXPECT_EQ(Text(panelHandle, MAIN_FILE_PATH), "/images/dsp.bin");
  EXPECT_EQ(Text(panelHandle, MAIN_TEXT_PROGRESS), "42 %");
  EXPECT_EQ(Number(panelHandle, MAIN_LED_FAIL), 1);

  // The main window was just shown again; the click is sent only once it is mapped.
  xtest::WaitUntilMapped(cvi::PanelWindow(panelHandle));
  xtest::ClickWidget(cvi::ControlWidget(panelHandle, MAIN_AUX_BUTTON));
  EXPECT_TRUE(cvi::PanelShown(PT_PanHandle));
  EXPECT_EQ(Text(PT_PanHandle, PT_PAN_FILE_PATH), "/images/pan.hex");
  EXPECT_EQ(Text(PT_PanHandle, PT_TILT_FILE_PATH), "/images/tilt.hex");
  EXPECT_EQ(Number(PT_PanHandle, PT_PROGRESS), 120);
  EXPECT_EQ(Number(PT_PanHandle, PT_LED_DONE), 1);
  EXPECT_EQ(Attribute(PT_PanHandle, PT_IND_FAIL, cvi::ATTR_VISIBLE), 1);
}

// Only the pan/tilt panel has a panel callback, PT_PNL_CB, so closing the main or the diagnostic
// window reaches no code and both stay shown.
TEST_F(FrameTest, TheCloseBoxesOfTheMainAndTheDiagnosticPanelAreIgnored) {
  StartInDebugMode(1);
  xtest::CloseWindow(cvi::PanelWindow(panelHandle));
  xtest::CloseWindow(cvi::PanelWindow(debugPanel));
  EXPECT_TRUE(cvi::PanelShown(panelHandle));
  EXPECT_TRUE(cvi::PanelShown(debugPanel));
  EXPECT_FALSE(cvi::PanelShown(PT_PanHandle));
}

// A pop-up over the panels, as the program shows its errors: while it is open the panels take no
// click, and once OK has closed it they do again.
TEST_F(FrameTest, WhileAPopUpIsOpenThePanelsTakeNoClick) {
  // Only the main panel is shown. The WindowUser acts once a window titled "Error" appears: it
  // clicks the Pan/Tilt button, which must do nothing while the pop-up is open, then OK;
  // MessagePopup returns after that.
  Show(panelHandle);
  Fl_Widget* panTilt = cvi::ControlWidget(panelHandle, MAIN_AUX_BUTTON);
  xtest::WindowUser user("Error", [&](Fl_Window* box) {
    xtest::ClickWidget(panTilt);
    xtest::ClickWidget(xtest::FindWidgetOf<Fl_Return_Button>(box));
  });
  cvi::MessagePopup("Error", "Open ComPort  Error !!\n");
  EXPECT_TRUE(user.Acted());
  EXPECT_TRUE(cvi::PanelShown(panelHandle));
  EXPECT_FALSE(cvi::PanelShown(PT_PanHandle));
  xtest::ClickWidget(panTilt);
  EXPECT_TRUE(cvi::PanelShown(PT_PanHandle));
}

TEST_F(FrameTest, QuitEndsTheEventLoop) {
  Show(panelHandle);
  Fl_Widget* quit = cvi::ControlWidget(panelHandle, MAIN_BTN_QUIT);
  ASSERT_NE(quit, nullptr);
  // The click is queued at the button's centre, in window coordinates, with button 1 before the
  // loop starts; RunUserInterface handles it, QuitCB calls QuitUserInterface(0), and the loop
  // returns that 0.
  xtest::SendClick(fl_display, fl_xid(cvi::PanelWindow(panelHandle)), quit->x() + quit->w() / 2,
                   quit->y() + quit->h() / 2, 1);
  EXPECT_EQ(cvi::RunUserInterface(), 0);
}

TEST_F(FrameTest, InDebugModeEachMessageIsAppendedAfterTheLast) {
  StartInDebugMode(1);
  // Each SetCtrlVal on the text box adds to its text instead of replacing it, so the three
  // messages read one after another; the last goes through "%s" so that its "%" is not taken as a
  // format.
  ShowMessage("Commend Transmit Error\n");
  ShowMessage("Rs232 Get Error\n");
  ShowMessage("%s", "Please apply API code 100 %");
  EXPECT_EQ(Text(debugPanel, DEBUG_TEXTBOX),
            "Commend Transmit Error\nRs232 Get Error\nPlease apply API code 100 %");
}

TEST_F(FrameTest, AMessageIsCutAt1023Characters) {
  StartInDebugMode(1);
  // ShowMessage formats into 1024 bytes with vsnprintf, which keeps 1023 characters and the
  // terminator: 2000 'x' become 1023.
  const std::string longText(2000, 'x');
  ShowMessage("%s", longText.c_str());
  EXPECT_EQ(Text(debugPanel, DEBUG_TEXTBOX), std::string(1023, 'x'));
}

TEST_F(FrameTest, ARightClickEmptiesTheDiagnosticTextAndLaterMessagesStartAtTheTop) {
  StartInDebugMode(1);
  ShowMessage("Rs232 Get Error\n");
  Fl_Widget* box = cvi::ControlWidget(debugPanel, DEBUG_TEXTBOX);
  // Button 1 is the left button and changes nothing; button 3, the right, makes MessageBoxCB call
  // DefaultCtrl, which puts back the box's default text, empty in MainPL.uir.
  xtest::ClickWidget(box, 1);
  EXPECT_EQ(Text(debugPanel, DEBUG_TEXTBOX), "Rs232 Get Error\n") << "a left click keeps it";
  xtest::ClickWidget(box, 3);
  EXPECT_EQ(Text(debugPanel, DEBUG_TEXTBOX), "");
  ShowMessage("Commend Transmit Error\n");
  EXPECT_EQ(Text(debugPanel, DEBUG_TEXTBOX), "Commend Transmit Error\n");
}

TEST_F(FrameTest, OutsideDebugModeMessagesVanish) {
  // DebugMode is true only for exactly 1, so both 0 and 2 drop messages; the panel is discarded
  // and its handle zeroed before the next mode loads a fresh one, so no text carries over and
  // TearDown does not discard it twice.
  for (int mode : {0, 2}) {
    StartInDebugMode(mode);  // the panel is there, only to see that nothing reaches it
    ShowMessage("Rs232 Get Error\n");
    EXPECT_EQ(Text(debugPanel, DEBUG_TEXTBOX), "") << "mode " << mode;
    cvi::DiscardPanel(debugPanel);
    debugPanel = 0;
  }
}

// A rectangle of the panel that a control takes with its label.
struct Area {
  // Right and bottom lie just outside the area, so areas that only touch do not overlap: for left
  // 0..10 and 10..20 the test 10 < 10 fails.
  int left, top, right, bottom;
  bool Overlaps(const Area& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// Every label of the panel, as its controls now read, can be read whole at the panel's size, and
// no control covers another's.
void ExpectEveryLabelReadable(int panel) {
  // Checks the window's direct children in order; each child's area with its label must lie inside
  // the window and overlap none of the earlier children's areas, so each pair is checked once.
  Fl_Window* window = cvi::PanelWindow(panel);
  std::vector<std::pair<std::string, Area>> areas;
  for (int i = 0; i < window->children(); ++i) {
    Fl_Widget* w = window->child(i);
    const std::string name = w->label() ? w->label() : "";
    int labelWidth = 0, labelHeight = 0;
    // The font is set before measuring, since fl_measure and fl_width use the current font.
    fl_font(w->labelfont(), w->labelsize());
    // A width of 0 lets fl_measure size the label without wrapping; an empty label keeps 0 by 0
    // and adds no room.
    if (!name.empty()) fl_measure(w->label(), labelWidth, labelHeight, 0);
    Area area{w->x(), w->y(), w->x() + w->w(), w->y() + w->h()};
    // FL_ALIGN_CENTER is 0 and cannot be found with &, so it is compared; a label drawn inside
    // must fit in the widget itself.
    if (w->align() & FL_ALIGN_INSIDE || w->align() == FL_ALIGN_CENTER) {
      // The label gets the width less 8 pixels, or less the widget's height for a light button.
      const int room = w->w() - (dynamic_cast<Fl_Light_Button*>(w) ? w->h() : 8);
      EXPECT_LE(labelWidth, room) << name;
      EXPECT_LE(labelHeight, w->h()) << name;
    } else if (w->align() & FL_ALIGN_RIGHT) {
      // A label to the right adds a 4-pixel gap and its width, and reaches below the widget when
      // it is taller.
      area.right += 4 + labelWidth;
      area.bottom = std::max(area.bottom, w->y() + labelHeight);
    } else {
      // Any other alignment is taken as a label above the widget: the area grows up by the label's
      // height and right to the label's end.
      area.top -= labelHeight;
      area.right = std::max(area.right, w->x() + labelWidth);
    }
    EXPECT_GE(area.left, 0) << name;
    EXPECT_GE(area.top, 0) << name;
    EXPECT_LE(area.right, window->w()) << name;
    EXPECT_LE(area.bottom, window->h()) << name;
    if (auto* choice = dynamic_cast<Fl_Choice*>(w)) {
      fl_font(choice->textfont(), choice->textsize());
      // size() counts the menu's terminating empty item, so the last index is skipped; every item
      // must fit in the width less 28 pixels.
      for (int item = 0; item < choice->size() - 1; ++item) {
        EXPECT_LE(static_cast<int>(fl_width(choice->menu()[item].label())), w->w() - 28)
            << name << " " << choice->menu()[item].label();
      }
    }
    for (const auto& [other, otherArea] : areas) {
      EXPECT_FALSE(area.Overlaps(otherArea)) << name << " covers " << other;
    }
    areas.emplace_back(name, area);
  }
}

// Every label can be read whole at the panel's size, the connect toggle's in either state, no
// control covers another's, and a path field shows a long path whole.
TEST_F(FrameTest, EveryTextCanBeReadAtThePanelsSize) {
  StartInDebugMode(1);
  for (int connected : {0, 1}) {
    cvi::SetCtrlVal(panelHandle, MAIN_TOGGLE_CONNECT, connected);
    ExpectEveryLabelReadable(panelHandle);
  }
  for (int panel : {debugPanel, PT_PanHandle}) ExpectEveryLabelReadable(panel);
  const char* longPath = "/home/technician/firmware/camera/motor/tilt_v2.0.2.hex";
  for (auto [panel, control] : {std::pair{panelHandle, MAIN_FILE_PATH},
                                {PT_PanHandle, PT_PAN_FILE_PATH},
                                {PT_PanHandle, PT_TILT_FILE_PATH}}) {
    auto* field = static_cast<Fl_Input_*>(cvi::ControlWidget(panel, control));
    fl_font(field->textfont(), field->textsize());
    // A path field shows its text inside, so the long path, measured in the field's own text font,
    // must fit in its width less 8 pixels, in each of the three path fields.
    EXPECT_LE(static_cast<int>(fl_width(longPath)), field->w() - 8) << field->label();
  }
}

}  // namespace
