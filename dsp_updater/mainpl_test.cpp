// "MainPL.uir" as the program needs it: the numbers of MainPL.h, every control of the panels with
// its kind, the callbacks bound by name, the initial states.
#include "dsp_updater/MainPL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/cvi/callbacks.h"
#include "platform/cvi/panel_file.h"

namespace {

using cvi::ControlKind;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parses the MainPL.uir copied beside the program, the copy the program loads, into file_ once per
// test.
class MainPanelFile : public ::testing::Test {
 protected:
  void SetUp() override {
    auto parsed = cvi::ParsePanelFile(Read(ORVO_MAINPL_BESIDE_PROGRAM));
    // ParsePanelFile gives either the file or an error with a line and a message; on an error
    // SetUp stops here and the failure shows where the parse broke.
    ASSERT_TRUE(std::holds_alternative<cvi::PanelFile>(parsed))
        << std::get<cvi::PanelFileError>(parsed).line << ": "
        << std::get<cvi::PanelFileError>(parsed).message;
    file_ = std::get<cvi::PanelFile>(parsed);
  }
  // Looks a panel up by its number; on a miss it records a failure and returns the first panel, so
  // the test can go on and report more.
  const cvi::PanelSpec& Panel(int number) const {
    for (const cvi::PanelSpec& panel : file_.panels) {
      if (panel.number == number) return panel;
    }
    ADD_FAILURE() << "no panel " << number;
    return file_.panels.front();
  }
  // On a miss it records a failure naming both numbers and returns the panel's first control.
  const cvi::ControlSpec& Control(int panel, int number) const {
    for (const cvi::ControlSpec& control : Panel(panel).controls) {
      if (control.number == number) return control;
    }
    ADD_FAILURE() << "no control " << number << " in panel " << panel;
    return Panel(panel).controls.front();
  }

  cvi::PanelFile file_;
};

// The copy the tests load must equal the file in the sources byte for byte, so that what holds for
// one holds for the other.
TEST_F(MainPanelFile, BesideTheProgramIsTheOneOfTheSources) {
  EXPECT_EQ(Read(ORVO_MAINPL_BESIDE_PROGRAM), Read(ORVO_MAINPL_SOURCE));
}

// Panels are compared in the file's order, by number and by the constant name the file gives them.
TEST_F(MainPanelFile, ThePanelsAreThoseOfMainPLh) {
  std::vector<std::pair<int, std::string>> panels;
  for (const cvi::PanelSpec& panel : file_.panels)
    panels.emplace_back(panel.number, panel.constant);
  EXPECT_EQ(panels,
            (std::vector<std::pair<int, std::string>>{
                {DEBUG_PANEL, "DEBUG_PANEL"}, {MAIN_PANEL, "MAIN_PANEL"}, {PT_PANEL, "PT_PANEL"}}));
  EXPECT_EQ(Panel(MAIN_PANEL).title, "Orvo DSP FW Download");
}

// One control the program needs: its number in MainPL.h, the constant name the file records, its
// kind and its callback name, empty for none.
struct Expected {
  int number;
  const char* constant;
  ControlKind kind;
  const char* callback;
};

// Every control the program refers to, at the number MainPL.h gives it, of its kind, with its
// callback; and no other control.
TEST_F(MainPanelFile, HoldsTheControlsOfTheProgramAndNoOthers) {
  const std::map<int, std::vector<Expected>> expected = {
      {DEBUG_PANEL, {{DEBUG_TEXTBOX, "DEBUG_TEXTBOX", ControlKind::kTextBox, "MessageBoxCB"}}},
      {MAIN_PANEL,
       {{MAIN_AUX_BUTTON, "MAIN_AUX_BUTTON", ControlKind::kButton, "PT_UI_BT_CB"},
        {MAIN_FILE_PATH, "MAIN_FILE_PATH", ControlKind::kTextDisplay, ""},
        {MAIN_LED_FAIL, "MAIN_LED_FAIL", ControlKind::kLed, ""},
        {MAIN_LED_BUSY, "MAIN_LED_BUSY", ControlKind::kLed, ""},
        {MAIN_LED_PASS, "MAIN_LED_PASS", ControlKind::kLed, ""},
        {MAIN_BTN_DOWNLOAD, "MAIN_BTN_DOWNLOAD", ControlKind::kButton, "FWDownload_CB"},
        {MAIN_RING_BAUD, "MAIN_RING_BAUD", ControlKind::kSelector, ""},
        {MAIN_TOGGLE_CONNECT, "MAIN_TOGGLE_CONNECT", ControlKind::kToggle, "Connect"},
        {MAIN_RING_COMPORT, "MAIN_RING_COMPORT", ControlKind::kSelector, ""},
        {MAIN_TEXT_PROGRESS, "MAIN_TEXT_PROGRESS", ControlKind::kTextDisplay, ""},
        {MAIN_BTN_LOAD_FW, "MAIN_BTN_LOAD_FW", ControlKind::kButton, "LoadFW_CB"},
        {MAIN_BTN_QUIT, "MAIN_BTN_QUIT", ControlKind::kButton, "QuitCB"}}},
      {PT_PANEL,
       {{PT_AUX_BUTTON_2, "PT_AUX_BUTTON_2", ControlKind::kButton, "Pan_Browse_BT_CB"},
        {PT_BTN_TILT_UPDATE, "PT_BTN_TILT_UPDATE", ControlKind::kButton, "Tilt_Update_BT_CB"},
        {PT_BTN_PAN_UPDATE, "PT_BTN_PAN_UPDATE", ControlKind::kButton, "Pan_Update_BT_CB"},
        {PT_AUX_BUTTON_5, "PT_AUX_BUTTON_5", ControlKind::kButton, "Tilt_Browse_BT_CB"},
        {PT_TILT_FILE_PATH, "PT_TILT_FILE_PATH", ControlKind::kTextDisplay, ""},
        {PT_PAN_FILE_PATH, "PT_PAN_FILE_PATH", ControlKind::kTextDisplay, ""},
        {PT_IND_FAIL, "PT_IND_FAIL", ControlKind::kIndicator, ""},
        {PT_LED_DONE, "PT_LED_DONE", ControlKind::kLed, ""},
        {PT_PROGRESS, "PT_PROGRESS", ControlKind::kNumeric, ""}}},
  };
  // For each panel the set of control numbers must equal the expected set, so a missing control
  // and an extra one both fail; then each expected control is checked for name, kind and callback.
  for (const auto& [panel, controls] : expected) {
    std::set<int> numbers;
    for (const cvi::ControlSpec& control : Panel(panel).controls) numbers.insert(control.number);
    std::set<int> wanted;
    for (const Expected& control : controls) wanted.insert(control.number);
    EXPECT_EQ(numbers, wanted) << "panel " << panel;
    for (const Expected& control : controls) {
      const cvi::ControlSpec& spec = Control(panel, control.number);
      EXPECT_EQ(spec.constant, control.constant);
      EXPECT_EQ(spec.kind, control.kind) << control.constant;
      EXPECT_EQ(spec.callback, control.callback) << control.constant;
    }
  }
  // Of the three panels only the pan/tilt panel has a callback, which receives its close events;
  // the main and diagnostic panels have none.
  EXPECT_EQ(Panel(PT_PANEL).callback, "PT_PNL_CB");
  EXPECT_EQ(Panel(MAIN_PANEL).callback, "");
  EXPECT_EQ(Panel(DEBUG_PANEL).callback, "");
}

// The eleven callbacks the file names are the program's table, no more.
TEST_F(MainPanelFile, NamesTheElevenCallbacksOfTheProgramsTable) {
  // A multiset keeps duplicates, so a callback bound twice in the file, or listed twice in the
  // table, makes the comparison fail.
  std::multiset<std::string> named;
  for (const cvi::PanelSpec& panel : file_.panels) {
    if (!panel.callback.empty()) named.insert(panel.callback);
    for (const cvi::ControlSpec& control : panel.controls) {
      if (!control.callback.empty()) named.insert(control.callback);
    }
  }
  const std::multiset<std::string> eleven = {
      "QuitCB",           "Connect",   "LoadFW_CB",        "FWDownload_CB",     "PT_UI_BT_CB",
      "MessageBoxCB",     "PT_PNL_CB", "Pan_Browse_BT_CB", "Tilt_Browse_BT_CB", "Pan_Update_BT_CB",
      "Tilt_Update_BT_CB"};
  EXPECT_EQ(named, eleven);
  std::multiset<std::string> table;
  for (const cvi::ProgramCallback& callback : cvi::kProgramCallbacks) {
    table.insert(callback.name);
    // Each table entry must hold exactly one of a control function or a panel function: the two
    // null tests must differ.
    EXPECT_NE(callback.control == nullptr, callback.panel == nullptr) << callback.name;
  }
  EXPECT_EQ(table, eleven);
}

TEST_F(MainPanelFile, ControlsStartAsTheProgramExpects) {
  // Only these four buttons start dimmed, and every control starts visible except PT_IND_FAIL.
  const std::set<std::pair<int, int>> dimmed = {{MAIN_PANEL, MAIN_BTN_DOWNLOAD},
                                                {MAIN_PANEL, MAIN_BTN_LOAD_FW},
                                                {PT_PANEL, PT_BTN_TILT_UPDATE},
                                                {PT_PANEL, PT_BTN_PAN_UPDATE}};
  for (const cvi::PanelSpec& panel : file_.panels) {
    for (const cvi::ControlSpec& control : panel.controls) {
      const std::pair<int, int> at{panel.number, control.number};
      EXPECT_EQ(control.dimmed, dimmed.contains(at)) << control.constant;
      EXPECT_EQ(control.visible, at != std::make_pair(PT_PANEL, PT_IND_FAIL)) << control.constant;
    }
  }
  // The toggle and every lamp start off, the progress number at 0 in a range of 0 to 360, and the
  // diagnostic text empty.
  EXPECT_EQ(std::get<int>(Control(MAIN_PANEL, MAIN_TOGGLE_CONNECT).value), 0);
  for (int led : {MAIN_LED_BUSY, MAIN_LED_PASS, MAIN_LED_FAIL}) {
    EXPECT_EQ(std::get<int>(Control(MAIN_PANEL, led).value), 0);
  }
  EXPECT_EQ(std::get<int>(Control(PT_PANEL, PT_LED_DONE).value), 0);
  const cvi::ControlSpec& progress = Control(PT_PANEL, PT_PROGRESS);
  EXPECT_EQ(progress.minimum, 0);
  EXPECT_EQ(progress.maximum, 360);
  EXPECT_EQ(std::get<int>(progress.value), 0);
  EXPECT_EQ(std::get<std::string>(Control(DEBUG_PANEL, DEBUG_TEXTBOX).value), "");
}

TEST_F(MainPanelFile, TheLampsSayWhatTheyMean) {
  // Each lamp's label and colour as the panel shows it.
  const std::vector<std::tuple<int, int, std::string, cvi::Color>> lamps = {
      {MAIN_PANEL, MAIN_LED_BUSY, "Busy", cvi::Color::kYellow},
      {MAIN_PANEL, MAIN_LED_PASS, "Pass", cvi::Color::kGreen},
      {MAIN_PANEL, MAIN_LED_FAIL, "Fail", cvi::Color::kRed},
      {PT_PANEL, PT_LED_DONE, "Done", cvi::Color::kGreen},
      {PT_PANEL, PT_IND_FAIL, "Update failed", cvi::Color::kRed}};
  for (const auto& [panel, number, label, color] : lamps) {
    EXPECT_EQ(Control(panel, number).label, label);
    EXPECT_EQ(Control(panel, number).color, color) << label;
  }
}

// The baud selector's items in order, label and value alike, with 9600 chosen at start; the port
// selector's are COM1 to COM16 with values 1 to 16 and COM1 chosen.
TEST_F(MainPanelFile, TheSelectorsOfferTheRatesAndTheFirstSixteenPorts) {
  std::vector<std::pair<std::string, int>> rates;
  for (const cvi::SelectorItem& item : Control(MAIN_PANEL, MAIN_RING_BAUD).items) {
    rates.emplace_back(item.label, item.value);
  }
  EXPECT_EQ(rates, (std::vector<std::pair<std::string, int>>{{"9600", 9600},
                                                             {"19200", 19200},
                                                             {"38400", 38400},
                                                             {"57600", 57600},
                                                             {"115200", 115200}}));
  EXPECT_EQ(std::get<int>(Control(MAIN_PANEL, MAIN_RING_BAUD).value), 9600);

  std::vector<std::pair<std::string, int>> ports;
  for (const cvi::SelectorItem& item : Control(MAIN_PANEL, MAIN_RING_COMPORT).items) {
    ports.emplace_back(item.label, item.value);
  }
  std::vector<std::pair<std::string, int>> sixteen;
  for (int n = 1; n <= 16; ++n) sixteen.emplace_back("COM" + std::to_string(n), n);
  EXPECT_EQ(ports, sixteen);
  EXPECT_EQ(std::get<int>(Control(MAIN_PANEL, MAIN_RING_COMPORT).value), 1);
}

// The main and the pan/tilt panel stand at the same place, so that one takes the other's; the
// diagnostic panel stands beside them.
TEST_F(MainPanelFile, ThePanTiltPanelTakesTheMainPanelsPlace) {
  // The main and pan/tilt panels share position and size, so swapping one for the other leaves the
  // window where it was.
  const cvi::PanelSpec& main = Panel(MAIN_PANEL);
  const cvi::PanelSpec& pt = Panel(PT_PANEL);
  const cvi::PanelSpec& debug = Panel(DEBUG_PANEL);
  EXPECT_EQ(std::make_pair(pt.left, pt.top), std::make_pair(main.left, main.top));
  EXPECT_EQ(std::make_pair(pt.width, pt.height), std::make_pair(main.width, main.height));
  // left is optional; the diagnostic panel must start right of the main panel's right edge, at the
  // same top.
  ASSERT_TRUE(debug.left.has_value() && main.left.has_value());
  EXPECT_GT(*debug.left, *main.left + main.width);
  EXPECT_EQ(debug.top, main.top);
}

}  // namespace
