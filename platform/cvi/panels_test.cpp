// Panels loaded from a panel file and shown on the display: values and attributes by kind, what
// clicks, right clicks and close boxes do, the event loop, pop-ups.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
// clang-format on

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/cvi/callbacks.h"
#include "platform/cvi/errors.h"
#include "platform/cvi/panel_inspection.h"
#include "platform/cvi/user_interface.h"
#include "platform/cvi/utility.h"
#include "platform/gui/drawn_pixels.h"
#include "platform/gui/file_chooser.h"
#include "platform/gui/message_box.h"
#include "platform/gui/message_box_window.h"
#include "testing/pty/temp_folder.h"
#include "testing/x11/find_widget.h"
#include "testing/x11/window_user.h"
#include "testing/x11/x_events.h"

namespace cvi {
namespace {

namespace fs = std::filesystem;

// One callback invocation as seen by the test callbacks; the defaulted == lets a whole sequence be
// compared, order included.
struct Call {
  std::string callback;
  int panel, control, event;
  bool operator==(const Call&) const = default;
};
// Filled by every test callback and cleared in SetUp, so each test starts with an empty record.
std::vector<Call> calls;
// Flat pairs, so three right clicks give six entries.
std::vector<int> rightClickPositions;  // top, left of each right click
// Runs inside LongRun on a commit; a test sets it to run event passes while a callback is still
// running.
std::function<void()> onLongRun;       // what LongRun does on commit

// Control callback for most controls. It expects null callback data, and for a right click it
// stores d1 and d2, which the right-click test takes as top then left.
int Record(int panel, int control, int event, void* data, int d1, int d2) {
  EXPECT_EQ(data, nullptr);
  calls.push_back({"Record", panel, control, event});
  if (event == EVENT_RIGHT_CLICK) rightClickPositions.insert(rightClickPositions.end(), {d1, d2});
  return 0;
}

// The only panel callback; it has no control, so 0 stands in the record's control field.
int RecordPanel(int panel, int event, void*, int, int) {
  calls.push_back({"RecordPanel", panel, 0, event});
  return 0;
}

// Only a commit quits, with code 7, which RunUserInterface is then expected to return.
int Quit(int panel, int control, int event, void*, int, int) {
  calls.push_back({"Quit", panel, control, event});
  if (event == EVENT_COMMIT) QuitUserInterface(7);
  return 0;
}

// Records one entry before onLongRun and one after it, so the order of calls shows whether the
// quit was handled while this callback was still running.
int LongRun(int panel, int control, int event, void*, int, int) {
  if (event != EVENT_COMMIT) return 0;
  calls.push_back({"LongRun", panel, control, event});
  if (onLongRun) onLongRun();
  calls.push_back({"LongRunEnded", panel, control, event});
  return 1;  // the engine takes no notice of the result
}

// Discards the panel its own control belongs to, from inside that control's callback.
int DiscardOwnPanel(int panel, int, int event, void*, int, int) {
  if (event == EVENT_COMMIT) DiscardPanel(panel);
  return 0;
}

// The names a test panel file may use in its callback lines. The broken-load cases show
// RecordPanel is accepted only on a panel and the others only on controls.
const ProgramCallback kTestCallbacks[] = {
    {"Record", Record},   {"RecordPanel", RecordPanel},         {"Quit", Quit},
    {"LongRun", LongRun}, {"DiscardOwnPanel", DiscardOwnPanel},
};

}  // namespace

// Defined by the test, so the panel code's name lookup sees only these five entries.
const std::span<const ProgramCallback> kProgramCallbacks = kTestCallbacks;

namespace {

// Panel and control numbers matching kTestPanels, so each test can name a control by its kind.
constexpr int MAIN = 2, OTHER = 3;
constexpr int BUTTON = 1, TOGGLE = 2, SELECTOR = 3, LED = 4, TEXT = 5, TEXTBOX = 6, NUMERIC = 7,
              INDICATOR = 8, DIMMED_BUTTON = 9, QUIT = 10, LONG_RUN = 11, DISCARD = 12;

// A raw string, so "C:\\start" reaches the parser with two backslashes; the tests expect the
// control to hold C:\start. Panel 3 has a panel callback and a note, and neither of its controls
// has a callback.
constexpr const char* kTestPanels = R"(
panel 2 MAIN
  title "Test Panel"
  size 500 400
  position 30 40
control 1 BUTTON button
  position 10 10
  size 100 30
  label "Press"
  callback Record
control 2 TOGGLE toggle
  position 120 10
  size 100 30
  label "Connect"
  onlabel "Disconnect"
  callback Record
control 3 SELECTOR selector
  position 10 70
  size 100 25
  label "Baud Rate"
  item "9600" 9600
  item "19200" 19200
  item "115200" 115200
  value 19200
  callback Record
control 4 LED led
  position 240 15
  size 20 20
  label "Busy"
  value 1
control 5 TEXT textdisplay
  position 10 130
  size 300 25
  label "Path"
  value "C:\\start"
control 6 TEXTBOX textbox
  position 10 180
  size 300 100
  callback Record
control 7 NUMERIC numeric
  position 10 310
  size 300 20
  range 0 360
  value 5
control 8 INDICATOR indicator
  position 320 310
  size 100 20
  label "FAILED"
  visible no
control 9 DIMMED_BUTTON button
  position 240 70
  size 100 30
  label "Dimmed"
  callback Record
  dimmed yes
control 10 QUIT button
  position 350 10
  size 100 30
  label "Quit"
  callback Quit
control 11 LONG_RUN button
  position 350 50
  size 100 30
  label "Long run"
  callback LongRun
control 12 DISCARD button
  position 350 90
  size 100 30
  label "Discard"
  callback DiscardOwnPanel

panel 3 OTHER
  title "Other Panel"
  size 200 100
  callback RecordPanel
  note 10 60 180 30 "Close to go back"
control 1 BUTTON2 button
  position 10 10
  size 80 30
control 2 PLAIN_TOGGLE toggle
  position 100 10
  size 80 30
  label "Plain"
)";

class PanelsTest : public ::testing::Test {
 protected:
  // The project folder points at the temporary folder, so the relative name Test.uir resolves to
  // the file written here.
  void SetUp() override {
    ASSERT_EQ(InitCVIRTEEx(0, nullptr, nullptr), 1);
    calls.clear();
    rightClickPositions.clear();
    onLongRun = nullptr;
    SetProjectDir(folder_.Path().string());
    WriteFile("Test.uir", kTestPanels);
  }
  // Discards every panel the test loaded, whether or not the test discarded it already. Fl::check
  // then lets FLTK delete the deferred windows before the next test, and both popup hooks are
  // reset.
  void TearDown() override {
    for (int panel : loaded_) DiscardPanel(panel);
    Fl::check();
    SetProjectDir("");
    gui::SetMessageBoxHook(nullptr);
    gui::SetFileChooserHook(nullptr);
  }

  void WriteFile(const char* name, const std::string& text) {
    std::ofstream(folder_.Path() / name, std::ios::binary) << text;
  }
  // Keeps only positive handles for TearDown, since a failed load returns an error code.
  int Load(int number, const char* file = "Test.uir") {
    const int handle = LoadPanel(0, file, number);
    if (handle > 0) loaded_.push_back(handle);
    return handle;
  }
  // Waits until the window is mapped, so synthetic clicks reach a visible window.
  int Shown(int number) {
    const int handle = Load(number);
    EXPECT_GT(handle, 0);
    EXPECT_EQ(DisplayPanel(handle), 0);
    xtest::WaitUntilMapped(PanelWindow(handle));
    return handle;
  }
  static std::string Text(int panel, int control) {
    // 256 bytes is enough for every text value the tests read.
    char text[256];
    EXPECT_EQ(GetCtrlVal(panel, control, text), 0);
    return text;
  }
  static int Number(int panel, int control) {
    // Starts at -1, so a call that writes nothing shows up as a value no check expects.
    int value = -1;
    EXPECT_EQ(GetCtrlVal(panel, control, &value), 0);
    return value;
  }
  static int Attribute(int panel, int control, int attribute) {
    int value = -1;
    EXPECT_EQ(GetCtrlAttribute(panel, control, attribute, &value), 0);
    return value;
  }

  pty::TempFolder folder_;
  std::vector<int> loaded_;
};

// Position, size and title come from panel 2 of the file, and the window stays hidden until
// DisplayPanel. A null resizable goes with the fixed size.
TEST_F(PanelsTest, APanelLoadsHiddenWithItsControlsAsTheFileSetsThem) {
  const int main = Load(MAIN);
  ASSERT_GT(main, 0);
  Fl_Window* window = PanelWindow(main);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->shown());
  EXPECT_STREQ(window->label(), "Test Panel");
  EXPECT_EQ(window->x(), 30);
  EXPECT_EQ(window->y(), 40);
  EXPECT_EQ(window->w(), 500);
  EXPECT_EQ(window->h(), 400);
  EXPECT_EQ(window->resizable(), nullptr);

  Fl_Widget* button = ControlWidget(main, BUTTON);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->x(), 10);
  EXPECT_EQ(button->y(), 10);
  EXPECT_EQ(button->w(), 100);
  EXPECT_EQ(button->h(), 30);
  EXPECT_STREQ(button->label(), "Press");
  EXPECT_EQ(button->window(), window);
  EXPECT_EQ(ControlWidget(main, 99), nullptr);

  EXPECT_EQ(Number(main, TOGGLE), 0);
  EXPECT_EQ(Number(main, SELECTOR), 19200);
  EXPECT_EQ(Number(main, LED), 1);
  EXPECT_EQ(Number(main, NUMERIC), 5);
  EXPECT_EQ(Text(main, TEXT), "C:\\start");
  EXPECT_EQ(Text(main, TEXTBOX), "");
  EXPECT_EQ(Attribute(main, DIMMED_BUTTON, ATTR_DIMMED), 1);
  EXPECT_EQ(Attribute(main, BUTTON, ATTR_DIMMED), 0);
  EXPECT_EQ(Attribute(main, INDICATOR, ATTR_VISIBLE), 0);
  EXPECT_EQ(Attribute(main, BUTTON, ATTR_VISIBLE), 1);

  // A second load of the same panel builds a new window under a new, larger handle.
  const int again = Load(MAIN);
  EXPECT_GT(again, main);
  EXPECT_NE(PanelWindow(again), window) << "each load is a panel of its own";
}

// One broken-load case: the file text, the panel asked for, and what standard error should show
// after the path.
struct BrokenLoad {
  const char* name;
  std::string text;  // of Test.uir; empty: no file
  int panel;
  // ":N: message" when the fault has a line, ": message" when it concerns the file as a whole.
  std::string line;  // on standard error, after the file's path
  friend void PrintTo(const BrokenLoad& c, std::ostream* os) { *os << c.name; }
};

class BrokenPanelLoad : public PanelsTest, public ::testing::WithParamInterface<BrokenLoad> {};

TEST_P(BrokenPanelLoad, GivesANegativeHandleAndOneLineNamingTheFileAndTheFault) {
  // Removes the file SetUp wrote, so a case with empty text finds no file at all.
  fs::remove(folder_.Path() / "Test.uir");
  if (!GetParam().text.empty()) WriteFile("Test.uir", GetParam().text);
  testing::internal::CaptureStderr();
  const int handle = Load(GetParam().panel);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_LT(handle, 0);
  // Exactly one line: the full path made from the project folder, then the case's text.
  EXPECT_EQ(said, (folder_.Path() / "Test.uir").string() + GetParam().line + "\n");
}

const std::string kHeader = "panel 1 P\n  title \"T\"\n  size 100 100\n";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BrokenPanelLoad, ::testing::Values(
    BrokenLoad{"MissingFile", "", 2, ": cannot be read (No such file or directory)"},
    BrokenLoad{"SyntaxError", kHeader + "  position 1 1 1\n", 1, ":4: position: too many words"},
    BrokenLoad{"UnknownKind", kHeader + "control 1 S slider\n", 1,
               ":4: unknown control kind \"slider\""},
    BrokenLoad{"UnknownCallback", kHeader + "control 1 B button\n  position 1 1\n"
               "  size 5 5\n  callback QuitCb\n", 1,
               ":7: the program has no callback named QuitCb"},
    BrokenLoad{"UnknownCallbackInAnotherPanel", kHeader + "panel 2 Q\n  title \"U\"\n"
               "  size 9 9\n  callback Nothing\n", 1,
               ":7: the program has no callback named Nothing"},
    BrokenLoad{"PanelCallbackOnAControl", kHeader + "control 1 B button\n  position 1 1\n"
               "  size 5 5\n  callback RecordPanel\n", 1,
               ":7: RecordPanel is a panel's callback, not a control's"},
    BrokenLoad{"ControlCallbackOnAPanel", kHeader + "  callback Record\n", 1,
               ":4: Record is a control's callback, not a panel's"},
    BrokenLoad{"NoSuchPanel", kHeader, 2, ": has no panel 2"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// A panel file is looked for in the program's folder alone: when that cannot be told, the file of
// that name in the working folder is not read.
TEST_F(PanelsTest, WithoutTheProgramsFolderNoPanelFileIsRead) {
  // Clears the project folder and points the executable link at a path that does not exist, so the
  // program's folder cannot be found.
  SetProjectDir("");
  SetExecutableLink((folder_.Path() / "no-executable").string());
  const fs::path workingFolder = fs::current_path();
  // The working folder is the one holding Test.uir, so a fallback to it would make the load
  // succeed.
  fs::current_path(folder_.Path());
  testing::internal::CaptureStderr();
  const int handle = Load(MAIN);
  const std::string said = testing::internal::GetCapturedStderr();
  // The working folder and the link are restored before the checks, so later tests do not run in
  // the temporary folder.
  fs::current_path(workingFolder);
  SetExecutableLink("");
  EXPECT_LT(handle, 0);
  // The message starts with the name as given, because no full path was ever formed.
  EXPECT_EQ(said, "Test.uir: cannot be read (the program's folder is unknown)\n");
}

TEST_F(PanelsTest, OnlyTopLevelPanelsLoad) {
  // A parent other than 0 is refused before any file is read.
  EXPECT_EQ(LoadPanel(1, "Test.uir", MAIN), kErrorBadArgument);
}

// Each value kind is checked. A selector accepts only the value of one of its items: 4800 gives
// kErrorBadValue and leaves 115200. A numeric control clamps to its range of 0 to 360, so 400
// becomes 360 and -1 becomes 0.
TEST_F(PanelsTest, ValuesByKind) {
  const int main = Load(MAIN);
  EXPECT_EQ(SetCtrlVal(main, TOGGLE, 1), 0);
  EXPECT_EQ(Number(main, TOGGLE), 1);
  EXPECT_EQ(SetCtrlVal(main, LED, 0), 0);
  EXPECT_EQ(Number(main, LED), 0);
  EXPECT_EQ(SetCtrlVal(main, SELECTOR, 115200), 0);
  EXPECT_EQ(Number(main, SELECTOR), 115200);
  EXPECT_STREQ(static_cast<Fl_Choice*>(ControlWidget(main, SELECTOR))->text(), "115200");
  EXPECT_EQ(SetCtrlVal(main, SELECTOR, 4800), kErrorBadValue);
  EXPECT_EQ(Number(main, SELECTOR), 115200);
  EXPECT_EQ(SetCtrlVal(main, NUMERIC, 180), 0);
  EXPECT_EQ(Number(main, NUMERIC), 180);
  EXPECT_EQ(SetCtrlVal(main, NUMERIC, 400), 0);
  EXPECT_EQ(Number(main, NUMERIC), 360) << "taken into the range";
  EXPECT_EQ(SetCtrlVal(main, NUMERIC, -1), 0);
  EXPECT_EQ(Number(main, NUMERIC), 0);

  EXPECT_EQ(SetCtrlVal(main, TEXT, "/images/dsp.bin"), 0);
  EXPECT_EQ(SetCtrlVal(main, TEXT, "/images/other.bin"), 0);
  EXPECT_EQ(Text(main, TEXT), "/images/other.bin") << "a text display is replaced";
  EXPECT_STREQ(static_cast<Fl_Output*>(ControlWidget(main, TEXT))->value(), "/images/other.bin");

  // 8 bytes cannot hold the 17 characters of "/images/other.bin", so the call fails and the buffer
  // is left empty.
  char small[8];
  EXPECT_EQ(GetCtrlVal(main, TEXT, small), kErrorTextTooLong);
  EXPECT_STREQ(small, "");
  int number = 0;
  // Asking for the wrong type of value fails either way, and so does asking a button or an
  // indicator for a value.
  EXPECT_EQ(GetCtrlVal(main, TEXT, &number), kErrorWrongValueType);
  EXPECT_EQ(SetCtrlVal(main, TOGGLE, "1"), kErrorWrongValueType);
  EXPECT_EQ(GetCtrlVal(main, BUTTON, &number), kErrorWrongValueType);
  EXPECT_EQ(SetCtrlVal(main, INDICATOR, 1), kErrorWrongValueType);
  EXPECT_EQ(SetCtrlVal(main, 99, 1), kErrorNoSuchControl);
  EXPECT_EQ(SetCtrlVal(main + 100, TOGGLE, 1), kErrorNoSuchPanel);
}

TEST_F(PanelsTest, ATextBoxAppendsAndDefaultCtrlEmptiesIt) {
  const int main = Load(MAIN);
  // Text is appended just as given, with no separator, so line breaks come only from the text
  // itself.
  EXPECT_EQ(SetCtrlVal(main, TEXTBOX, "Commend Transmit Error\n"), 0);
  EXPECT_EQ(SetCtrlVal(main, TEXTBOX, "Rs232 Get Error\n"), 0);
  EXPECT_EQ(SetCtrlVal(main, TEXTBOX, "100 %"), 0);
  EXPECT_EQ(Text(main, TEXTBOX), "Commend Transmit Error\nRs232 Get Error\n100 %");
  EXPECT_EQ(DefaultCtrl(main, TEXTBOX), 0);
  EXPECT_EQ(Text(main, TEXTBOX), "");
  EXPECT_EQ(SetCtrlVal(main, TEXTBOX, "again"), 0);
  EXPECT_EQ(Text(main, TEXTBOX), "again");
}

TEST_F(PanelsTest, DefaultCtrlRestoresTheFilesValue) {
  const int main = Load(MAIN);
  SetCtrlVal(main, TOGGLE, 1);
  SetCtrlVal(main, SELECTOR, 9600);
  SetCtrlVal(main, LED, 0);
  SetCtrlVal(main, TEXT, "x");
  SetCtrlVal(main, NUMERIC, 100);
  // DefaultCtrl on BUTTON, which has no value in the file, still returns 0.
  for (int control : {TOGGLE, SELECTOR, LED, TEXT, NUMERIC, BUTTON}) {
    EXPECT_EQ(DefaultCtrl(main, control), 0) << control;
  }
  EXPECT_EQ(Number(main, TOGGLE), 0);
  EXPECT_EQ(Number(main, SELECTOR), 19200);
  EXPECT_EQ(Number(main, LED), 1);
  EXPECT_EQ(Text(main, TEXT), "C:\\start");
  EXPECT_EQ(Number(main, NUMERIC), 5);
}

TEST_F(PanelsTest, AttributesDimmedVisibleAndValue) {
  const int main = Load(MAIN);
  EXPECT_EQ(SetCtrlAttribute(main, BUTTON, ATTR_DIMMED, 1), 0);
  EXPECT_EQ(Attribute(main, BUTTON, ATTR_DIMMED), 1);
  EXPECT_FALSE(ControlWidget(main, BUTTON)->active());
  EXPECT_EQ(SetCtrlAttribute(main, BUTTON, ATTR_DIMMED, 0), 0);
  EXPECT_TRUE(ControlWidget(main, BUTTON)->active());
  EXPECT_EQ(SetCtrlAttribute(main, INDICATOR, ATTR_VISIBLE, 1), 0);
  EXPECT_TRUE(ControlWidget(main, INDICATOR)->visible());
  EXPECT_EQ(Attribute(main, INDICATOR, ATTR_VISIBLE), 1);
  EXPECT_EQ(SetCtrlAttribute(main, TOGGLE, ATTR_CTRL_VAL, 1), 0);
  EXPECT_EQ(Number(main, TOGGLE), 1);
  EXPECT_EQ(Attribute(main, TOGGLE, ATTR_CTRL_VAL), 1);
  EXPECT_EQ(SetCtrlAttribute(main, TOGGLE, ATTR_CTRL_VAL, 0), 0);
  EXPECT_EQ(Number(main, TOGGLE), 0);
  // Only 0 and 1 are accepted for ATTR_DIMMED, and 501 is no attribute.
  EXPECT_EQ(SetCtrlAttribute(main, BUTTON, ATTR_DIMMED, 2), kErrorBadValue);
  EXPECT_EQ(SetCtrlAttribute(main, BUTTON, 501, 1), kErrorNoSuchAttribute);
  int value = 0;
  EXPECT_EQ(GetCtrlAttribute(main, TEXT, ATTR_CTRL_VAL, &value), kErrorWrongValueType);
  // Neither values nor attributes set by the program run a callback.
  EXPECT_TRUE(calls.empty()) << "no value set by the program commits";
}

TEST_F(PanelsTest, AClickCommitsAndADimmedControlTakesNone) {
  const int main = Shown(MAIN);
  xtest::ClickWidget(ControlWidget(main, BUTTON));
  EXPECT_EQ(calls, (std::vector<Call>{{"Record", main, BUTTON, EVENT_COMMIT}}));

  calls.clear();
  // A dimmed button takes the click without a callback. After it is undimmed one click records a
  // call, and after BUTTON is dimmed its click adds nothing, so exactly one call remains.
  xtest::ClickWidget(ControlWidget(main, DIMMED_BUTTON));
  EXPECT_TRUE(calls.empty());
  SetCtrlAttribute(main, DIMMED_BUTTON, ATTR_DIMMED, 0);
  xtest::ClickWidget(ControlWidget(main, DIMMED_BUTTON));
  SetCtrlAttribute(main, BUTTON, ATTR_DIMMED, 1);
  xtest::ClickWidget(ControlWidget(main, BUTTON));
  EXPECT_EQ(calls, (std::vector<Call>{{"Record", main, DIMMED_BUTTON, EVENT_COMMIT}}));

  calls.clear();
  // Each click flips the toggle and commits, so two clicks give value 0 and two calls.
  xtest::ClickWidget(ControlWidget(main, TOGGLE));
  EXPECT_EQ(Number(main, TOGGLE), 1);
  xtest::ClickWidget(ControlWidget(main, TOGGLE));
  EXPECT_EQ(Number(main, TOGGLE), 0);
  EXPECT_EQ(calls, (std::vector<Call>{{"Record", main, TOGGLE, EVENT_COMMIT},
                                      {"Record", main, TOGGLE, EVENT_COMMIT}}));
}

// The caption follows the value however it changes: a click, the value set, the default.
TEST_F(PanelsTest, AToggleWithAnOnLabelTellsItsStateByItsCaption) {
  const int main = Shown(MAIN);
  Fl_Widget* toggle = ControlWidget(main, TOGGLE);
  EXPECT_STREQ(toggle->label(), "Connect");
  xtest::ClickWidget(toggle);
  EXPECT_STREQ(toggle->label(), "Disconnect");
  xtest::ClickWidget(toggle);
  EXPECT_STREQ(toggle->label(), "Connect");
  SetCtrlVal(main, TOGGLE, 1);
  EXPECT_STREQ(toggle->label(), "Disconnect");
  SetCtrlAttribute(main, TOGGLE, ATTR_CTRL_VAL, 0);
  EXPECT_STREQ(toggle->label(), "Connect");
  SetCtrlAttribute(main, TOGGLE, ATTR_CTRL_VAL, 1);
  // Value 1 was set just before, so DefaultCtrl restores the file's 0 and the caption goes back to
  // "Connect".
  DefaultCtrl(main, TOGGLE);
  EXPECT_STREQ(toggle->label(), "Connect");

  const int other = Shown(OTHER);
  Fl_Widget* plain = ControlWidget(other, 2);
  xtest::ClickWidget(plain);
  EXPECT_EQ(Number(other, 2), 1);
  EXPECT_STREQ(plain->label(), "Plain") << "without an on-label the label stays";
}

// A note is a text on the panel where the file puts it, and no control: a click on it does
// nothing.
TEST_F(PanelsTest, ANoteIsTextOnThePanelThatTakesNoClick) {
  const int other = Shown(OTHER);
  // The note has no control number, so it is found by its label among the window's widgets.
  Fl_Widget* note = xtest::FindWidget(PanelWindow(other), [](Fl_Widget* w) {
    return w->label() != nullptr && std::string(w->label()) == "Close to go back";
  });
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->x(), 10);
  EXPECT_EQ(note->y(), 60);
  EXPECT_EQ(note->w(), 180);
  EXPECT_EQ(note->h(), 30);
  EXPECT_TRUE(note->align() & FL_ALIGN_INSIDE);
  xtest::ClickWidget(note);
  // Button 3 is a right click, which must not reach any callback either.
  xtest::ClickWidget(note, 3);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PanelsTest, ASelectorCommitsOnlyWhenTheChoiceChanges) {
  const int main = Shown(MAIN);
  auto* choice = static_cast<Fl_Choice*>(ControlWidget(main, SELECTOR));
  // Entry 1 is "19200", the value the file set, so picking it again commits nothing.
  choice->picked(&choice->menu()[1]);  // as the user's pick from the list
  EXPECT_TRUE(calls.empty()) << "19200 was chosen already";
  choice->picked(&choice->menu()[2]);
  EXPECT_EQ(Number(main, SELECTOR), 115200);
  EXPECT_EQ(calls, (std::vector<Call>{{"Record", main, SELECTOR, EVENT_COMMIT}}));
}

// Labels that look alike to FLTK's own list building, or that it reads as marks: each item is an
// entry of its own, picking it gives its value, and it shows exactly its label.
TEST_F(PanelsTest, ASelectorListsEachItemAsTheFileWritesIt) {
  struct Item {
    std::string label;
    int value;
  };
  // Two items share the label COM2 and differ only in value. The others hold characters FLTK's
  // menu building treats specially: & marks a shortcut, a leading _ adds a divider, / splits a
  // submenu path and @ starts a symbol.
  const std::vector<Item> items = {{"COM2", 1}, {"COM2", 2},  {"COM3", 3},     {"R&D", 4},
                                   {"RD", 5},   {"_Auto", 6}, {"a/b\\c @x", 7}};
  std::string file =
      "panel 4 LISTS\n  title \"Lists\"\n  size 300 100\n"
      "control 1 LIST selector\n  position 10 30\n  size 200 25\n";
  for (const Item& item : items) {
    std::string quoted;
    // Each backslash is doubled for the file's quoting, so a/b\c @x is written as a/b\\c @x and
    // parsed back to one backslash.
    for (char c : item.label) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    file += "  item \"" + quoted + "\" " + std::to_string(item.value) + "\n";
  }
  WriteFile("Lists.uir", file);
  const int lists = Load(4, "Lists.uir");
  ASSERT_GT(lists, 0);
  ASSERT_EQ(DisplayPanel(lists), 0);
  xtest::WaitUntilMapped(PanelWindow(lists));
  auto* choice = static_cast<Fl_Choice*>(ControlWidget(lists, 1));
  // Seven items give eight menu entries, counting the terminator.
  ASSERT_EQ(choice->size(), static_cast<int>(items.size()) + 1)
      << "one entry per item, and the end";

  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].label);
    choice->picked(&choice->menu()[i]);
    EXPECT_EQ(Number(lists, 1), items[i].value);
    // The drawn ink of entry i, against the choice showing nothing, is expected to match its label
    // drawn as plain text in the choice's font and size, so no mark in the label has been
    // interpreted.
    const gui::Ink shown = gui::InkOf(
        *PanelWindow(lists), [&] { choice->value(-1); },
        [&] { choice->value(static_cast<int>(i)); });
    const gui::Ink text = gui::InkOfText(items[i].label, choice->textfont(), choice->textsize());
    EXPECT_EQ(shown.Width(), text.Width());
    EXPECT_EQ(shown.Height(), text.Height());
  }
}

TEST_F(PanelsTest, ARightClickIsAnEventOfItsOwnAndPressesNothing) {
  const int main = Shown(MAIN);
  Fl_Widget* box = ControlWidget(main, TEXTBOX);
  // A right click goes to a control even when it has no press action, like the text box.
  xtest::ClickWidget(box, 3);
  xtest::ClickWidget(ControlWidget(main, BUTTON), 3);
  xtest::ClickWidget(ControlWidget(main, TOGGLE), 3);
  // The right click on the toggle left its value at 0.
  EXPECT_EQ(Number(main, TOGGLE), 0);
  EXPECT_EQ(calls, (std::vector<Call>{{"Record", main, TEXTBOX, EVENT_RIGHT_CLICK},
                                      {"Record", main, BUTTON, EVENT_RIGHT_CLICK},
                                      {"Record", main, TOGGLE, EVENT_RIGHT_CLICK}}));
  ASSERT_EQ(rightClickPositions.size(), 6u);
  // The first pair belongs to the text box: top first, then left, both at the centre of the
  // widget.
  EXPECT_EQ(rightClickPositions[0], box->y() + box->h() / 2);
  EXPECT_EQ(rightClickPositions[1], box->x() + box->w() / 2);
}

TEST_F(PanelsTest, TheCloseBoxReachesOnlyAPanelCallback) {
  const int main = Shown(MAIN);
  const int other = Shown(OTHER);
  // Panel 2 has no panel callback, so its close box does nothing and the window stays shown.
  xtest::CloseWindow(PanelWindow(main));
  EXPECT_TRUE(PanelWindow(main)->shown()) << "a panel without panel callback stays";
  EXPECT_TRUE(calls.empty());
  xtest::CloseWindow(PanelWindow(other));
  EXPECT_EQ(calls, (std::vector<Call>{{"RecordPanel", other, 0, EVENT_CLOSE}}));
  // RecordPanel only records, so the window stays shown: closing is left to the panel callback.
  EXPECT_TRUE(PanelWindow(other)->shown()) << "the callback decides";
}

TEST_F(PanelsTest, HiddenPanelsKeepTheirValuesAndDiscardedOnesAreGone) {
  const int main = Shown(MAIN);
  SetCtrlVal(main, TEXT, "/images/dsp.bin");
  SetCtrlVal(main, LED, 0);
  // Hiding keeps the window and its controls, so the values set before are still there after
  // DisplayPanel.
  EXPECT_EQ(HidePanel(main), 0);
  EXPECT_FALSE(PanelWindow(main)->shown());
  EXPECT_EQ(DisplayPanel(main), 0);
  EXPECT_EQ(Text(main, TEXT), "/images/dsp.bin");
  EXPECT_EQ(Number(main, LED), 0);

  // After discarding, every call with that handle reports kErrorNoSuchPanel, and a new load gets a
  // different handle.
  EXPECT_EQ(DiscardPanel(main), 0);
  int value = 0;
  EXPECT_EQ(DisplayPanel(main), kErrorNoSuchPanel);
  EXPECT_EQ(HidePanel(main), kErrorNoSuchPanel);
  EXPECT_EQ(DiscardPanel(main), kErrorNoSuchPanel);
  EXPECT_EQ(GetCtrlVal(main, LED, &value), kErrorNoSuchPanel);
  EXPECT_EQ(PanelWindow(main), nullptr);
  EXPECT_NE(Load(MAIN), main) << "a handle is never given twice";
}

TEST_F(PanelsTest, APanelMayBeDiscardedByItsOwnControlsCallback) {
  const int main = Shown(MAIN);
  // DiscardOwnPanel removes the panel while its own button's callback is still running.
  xtest::ClickWidget(ControlWidget(main, DISCARD));
  EXPECT_EQ(PanelWindow(main), nullptr);
  // Runs FLTK's deferred delete of the discarded window while the test is still alive.
  Fl::check();
}

TEST_F(PanelsTest, AQuitEndsTheLoopWithItsCodeOnlyAfterTheRunningCallbackHasReturned) {
  const int main = Shown(MAIN);
  // Runs inside LongRun: the click on QUIT is dispatched by one of these nested passes, so Quit is
  // recorded between LongRun and LongRunEnded.
  onLongRun = [&] {
    ProcessSystemEvents();
    xtest::ClickWidget(ControlWidget(main, QUIT));  // handled by a pass of the long run
    for (int i = 0; i < 20; ++i) ProcessSystemEvents();
  };
  Fl_Widget* longRun = ControlWidget(main, LONG_RUN);
  // A raw X click at 5,5 inside the button, queued so that RunUserInterface itself dispatches it.
  xtest::SendClick(fl_display, fl_xid(PanelWindow(main)), longRun->x() + 5, longRun->y() + 5, 1);
  // The loop returns Quit's code 7 only after LongRun has finished, as the recorded order shows.
  EXPECT_EQ(RunUserInterface(), 7);
  EXPECT_EQ(calls, (std::vector<Call>{{"LongRun", main, LONG_RUN, EVENT_COMMIT},
                                      {"Quit", main, QUIT, EVENT_COMMIT},
                                      {"LongRunEnded", main, LONG_RUN, EVENT_COMMIT}}));

  // The next loop runs until the next quit, also one from outside any callback.
  calls.clear();
  onLongRun = nullptr;
  // A timer clicks QUIT 0.05 s after the loop starts, outside any running callback; the widget is
  // passed as the timer's data.
  Fl::add_timeout(
      0.05, [](void* widget) { xtest::ClickWidget(static_cast<Fl_Widget*>(widget)); },
      ControlWidget(main, QUIT));
  EXPECT_EQ(RunUserInterface(), 7);
  // With onLongRun cleared, only the Quit call is recorded.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PanelsTest, APassRunsAPendingClickAndRepaintingRunsNone) {
  const int main = Shown(MAIN);
  std::vector<PassRecord> passes;
  SetPassHook([&](const PassRecord& pass) { passes.push_back(pass); });
  Fl_Widget* button = ControlWidget(main, BUTTON);
  // The click is queued as a raw X event, and ProcessDrawEvents must not dispatch it.
  xtest::SendClick(fl_display, fl_xid(PanelWindow(main)), button->x() + 5, button->y() + 5, 1);
  ProcessDrawEvents();
  EXPECT_TRUE(calls.empty());
  // Up to 100 passes, stopping at the first recorded call.
  for (int i = 0; i < 100 && calls.empty(); ++i) ProcessSystemEvents();
  SetPassHook(nullptr);
  EXPECT_EQ(calls, (std::vector<Call>{{"Record", main, BUTTON, EVENT_COMMIT}}));
  ASSERT_FALSE(passes.empty());
  // The last pass is the one that ran the callback, and no pass blocked waiting for a reply.
  EXPECT_TRUE(passes.back().ranCallback);
  for (const PassRecord& pass : passes) EXPECT_FALSE(pass.waited) << "no reply can be due";
}

// The real box: while it is open the panels take no clicks; OK closes it.
TEST_F(PanelsTest, MessagePopupShowsAModalBoxUntilOk) {
  const int main = Shown(MAIN);
  Fl_Widget* button = ControlWidget(main, BUTTON);
  std::string text;
  // Acts once a window titled "Error" appears: it keeps the box's text, clicks the panel button
  // behind it, then presses the box's return button.
  xtest::WindowUser user("Error", [&](Fl_Window* window) {
    auto* box = dynamic_cast<gui::MessageBoxWindow*>(window);
    ASSERT_NE(box, nullptr);
    text = box->Text();
    xtest::ClickWidget(button);  // taken by the modal box
    xtest::ClickWidget(xtest::FindWidgetOf<Fl_Return_Button>(box));
  });
  // MessagePopup returns only once the box is closed, so the window user has acted by then.
  EXPECT_EQ(MessagePopup("Error", "Open ComPort  Error !!\n"), 0);
  EXPECT_TRUE(user.Acted());
  EXPECT_EQ(text, "Open ComPort  Error !!\n");
  EXPECT_TRUE(calls.empty()) << "the panel took a click while the box was open";
  // With the box gone, the same button commits again.
  xtest::ClickWidget(button);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PanelsTest, MessagePopupGoesToTheHookWhenOneIsInstalled) {
  std::vector<gui::MessageBoxRequest> asked;
  // With a hook installed the request goes to the hook, and the test shows no window.
  gui::SetMessageBoxHook([&](const gui::MessageBoxRequest& r) { asked.push_back(r); });
  EXPECT_EQ(MessagePopup("Sussess", "Please unplug the power of product and reconnect it.\n"), 0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Sussess");
  EXPECT_EQ(asked[0].text, "Please unplug the power of product and reconnect it.\n");
}

TEST_F(PanelsTest, FileSelectPopupSaysWhetherAnExistingFileWasChosen) {
  // A file that exists, so choosing it counts as an existing file.
  const fs::path image = folder_.Path() / "pan.hex";
  std::ofstream(image) << ":00000001FF\n";
  std::vector<gui::FileChooserRequest> asked;
  std::optional<std::string> answer;
  // The hook records each request and answers with whatever answer holds at that moment.
  gui::SetFileChooserHook([&](const gui::FileChooserRequest& r) {
    asked.push_back(r);
    return answer;
  });
  char path[1024] = "old";
  answer = image.string();
  // An existing file gives VAL_EXISTING_FILE_SELECTED and is copied to path; a name with no file
  // behind it gives VAL_NEW_FILE_SELECTED.
  EXPECT_EQ(FileSelectPopup("c:/", "*.hex", "*.hex", "Load Pan FW File", 3, 0, 0, 1, 0, path),
            VAL_EXISTING_FILE_SELECTED);
  EXPECT_EQ(std::string(path), image.string());
  answer = (folder_.Path() / "new.hex").string();
  EXPECT_EQ(FileSelectPopup("D:\\images", "*.bin", "*.bin", "Load FW File", 3, 0, 0, 1, 0, path),
            VAL_NEW_FILE_SELECTED);
  answer = std::nullopt;
  // No answer gives VAL_NO_FILE_SELECTED and an empty path.
  EXPECT_EQ(FileSelectPopup("", "*.bin", "*.bin", "Load FW File", 3, 0, 0, 1, 0, path),
            VAL_NO_FILE_SELECTED);
  EXPECT_STREQ(path, "");
  // A 2000-character answer is refused as too long, and path is left empty.
  answer = std::string(2000, 'x');
  EXPECT_EQ(FileSelectPopup("", "", "*.bin", "T", 3, 0, 0, 1, 0, path), kErrorTextTooLong);
  EXPECT_STREQ(path, "");

  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].title, "Load Pan FW File");
  // The start folders are rewritten: "c:/" becomes "/", "D:\images" becomes "/images/", and an
  // empty one stays empty.
  EXPECT_EQ(asked[0].startName, "/");
  EXPECT_EQ(asked[0].pattern, "*.hex");
  EXPECT_EQ(asked[1].startName, "/images/");
  EXPECT_EQ(asked[2].startName, "");
  // The fourth call has an empty file spec, so its type list "*.bin" becomes the pattern.
  EXPECT_EQ(asked[3].pattern, "*.bin") << "the type list when no file spec is given";
}

// The real dialog, started at "c:/": it lists the root of the file system.
TEST_F(PanelsTest, TheRealFileDialogStartsAtTheRootForADrive) {
  std::vector<std::string> listed;
  // No hook is installed, so the real dialog opens. The window user copies its file list and hides
  // it without choosing, so nothing is selected.
  xtest::WindowUser user("Load Tilt FW File", [&](Fl_Window* window) {
    auto* files = xtest::FindWidgetOf<Fl_File_Browser>(window);
    ASSERT_NE(files, nullptr);
    for (int line = 1; line <= files->size(); ++line) listed.push_back(files->text(line));
    window->hide();
  });
  char path[1024];
  EXPECT_EQ(FileSelectPopup("c:/", "*.hex", "*.hex", "Load Tilt FW File", 3, 0, 0, 1, 0, path),
            VAL_NO_FILE_SELECTED);
  EXPECT_TRUE(user.Acted());
  // usr/ and etc/ among the entries show the list is the file system root.
  EXPECT_NE(std::find(listed.begin(), listed.end(), "usr/"), listed.end());
  EXPECT_NE(std::find(listed.begin(), listed.end(), "etc/"), listed.end());
}

TEST_F(PanelsTest, TheWaitCursorStateIsKept) {
  Shown(MAIN);
  // Each call returns the state before it, as 0 or 1.
  EXPECT_EQ(SetWaitCursor(1), 0);
  EXPECT_EQ(SetWaitCursor(0), 1);
  EXPECT_EQ(SetWaitCursor(0), 0);
}

}  // namespace
}  // namespace cvi
