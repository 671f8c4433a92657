/*
 * Tests the main window as its constructor builds it: its fixed size and caption, each control's
 * geometry, tab order and starting text, the baud list, and the port list that ListComPorts fills
 * from the system's serial port key. Ports are made either as pty pairs in the fixture's temporary
 * port folders or as named devices that open in process. A registry seam can replace the key's
 * values. The message recorder lets each test check which message boxes appeared, and the
 * start-failure cases run WinMain to see how an exception thrown while listing ports ends the
 * program.
 */
#include "download_tool/Orvo_DownloadAP.h"

// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl_Input.H>
// clang-format on

#include <memory>
#include <string>
#include <vector>

#include "download_tool/program_start.h"
#include "download_tool/test_support/message_recorder.h"
#include "platform/vcl/application.h"
#include "platform/vcl/registry_test_seam.h"
#include "platform/win32/comm.h"
#include "platform/win32/device_name_seam.h"
#include "testing/pty/pty_pair.h"
#include "testing/pty/temp_port_folders.h"

namespace {

// A device that opens and does nothing else.
class IdleDevice : public serial::Device {
 public:
  // Every line-settings call succeeds and nothing is ever read, so the device only needs to open
  // for its port to be listed.
  bool GetSettings(serial::LineSettings&) override { return true; }
  bool SetSettings(const serial::LineSettings&) override { return true; }
  int BytesWaiting() override { return 0; }
  int Read(uint8_t*, int) override { return 0; }
  int Write(const uint8_t*, int count) override { return count; }
  void Flush(bool, bool) override {}
};

class MainWindowTest : public pty::TempPortFolders {
 protected:
  void SetUp() override {
    pty::TempPortFolders::SetUp();
    vcl::Application->Initialize();
  }
  void TearDown() override {
    // Undoes what a test may have installed, namely the replaced serial key values and every named
    // device, before the base fixture removes its port folders.
    vcl::SetSerialCommValues(nullptr);
    for (const std::string& name : namedDevices) win32::RemoveTestDeviceName(name);
    pty::TempPortFolders::TearDown();
  }

  // A device that opens as "\\.\<name>".
  void NamedDevice(const std::string& name) {
    win32::InstallTestDeviceName(name, [] { return std::make_unique<IdleDevice>(); });
    // Remembered so that TearDown removes the name again.
    namedDevices.push_back(name);
  }

  std::unique_ptr<TOrvo_K70DRV_DownloadAP> Build() {
    return std::make_unique<TOrvo_K70DRV_DownloadAP>(nullptr);
  }

  std::vector<std::string> ListedPorts(TOrvo_K70DRV_DownloadAP& window) {
    // Copies the port box's items in order, so a test can compare both the whole list and its
    // order at once.
    std::vector<std::string> items;
    vcl::TStringList& list = *window.ComPort_ComboBox->Items();
    for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
    return items;
  }

  // Collects the message boxes shown during a test; most tests expect it to stay empty.
  download_test::MessageRecorder boxes;
  std::vector<std::string> namedDevices;
};

TEST_F(MainWindowTest, IsTheDescribedFixedDialog) {
  auto window = Build();
  EXPECT_EQ(window->Name(), "Orvo_K70DRV_DownloadAP");
  EXPECT_EQ(window->Caption(), "Orvo Download Tool Ver3.00");
  EXPECT_EQ(window->ClientWidth(), 573);
  EXPECT_EQ(window->ClientHeight(), 312);
  EXPECT_EQ(window->FontHeight(), 11);
  EXPECT_EQ(window->Window()->resizable(), nullptr);
  EXPECT_EQ(window->OpenFile->FileName(), "");
}

// One expected control: placement, tab order, font height, starting text and enabled state.
// PrintTo makes a failing case show its control name.
struct ControlRow {
  const char* name;
  int left, top, width, height;
  int tabOrder;
  int fontHeight;
  const char* text;  // caption or text at start
  bool enabled;
  friend void PrintTo(const ControlRow& c, std::ostream* os) { *os << c.name; }
};

class MainWindowControls : public MainWindowTest,
                           public ::testing::WithParamInterface<ControlRow> {};

// Edits and combo boxes are tried before captioned controls, so their Text, not a caption, is
// compared. Any other kind reads "?" and cannot match a row.
std::string TextOf(vcl::TComponent* control) {
  if (auto* edit = dynamic_cast<vcl::TEdit*>(control)) return edit->Text();
  if (auto* combo = dynamic_cast<vcl::TComboBox*>(control)) return combo->Text();
  if (auto* captioned = dynamic_cast<vcl::TCaptionedControl*>(control)) {
    return captioned->Caption();
  }
  return "?";
}

// In the table, labels expect tab order -1, and the Browse buttons and the panel expect font
// height 11, the form's own, since kWindow gives them none.
TEST_P(MainWindowControls, StandAsTheTableGivesThem) {
  const ControlRow& row = GetParam();
  auto window = Build();
  // A name that is not in the window, or that names something other than a control, gives null,
  // and the ASSERT stops the case there.
  auto* control = dynamic_cast<vcl::TControl*>(window->FindComponent(row.name));
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Left(), row.left);
  EXPECT_EQ(control->Top(), row.top);
  EXPECT_EQ(control->Width(), row.width);
  EXPECT_EQ(control->Height(), row.height);
  EXPECT_EQ(control->TabOrder(), row.tabOrder);
  EXPECT_EQ(control->FontHeight(), row.fontHeight);
  EXPECT_EQ(TextOf(control), row.text);
  EXPECT_EQ(control->Enabled(), row.enabled);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, MainWindowControls, ::testing::Values(
    ControlRow{"DSP_CheckBox", 8, 8, 177, 17, 4, 16, "Select DSP *.bin File", true},
    ControlRow{"DSP_PATH_Edit", 8, 31, 457, 27, 0, 16, "DSP_PATH_Edit", true},
    ControlRow{"SelectDSPFile", 481, 31, 75, 27, 7, 11, "Browse", true},
    ControlRow{"CM_CheckBox", 8, 72, 169, 17, 5, 16, "Select CM *.bin File", true},
    ControlRow{"CM_PATH_Edit", 8, 95, 457, 27, 1, 16, "CM_PATH_Edit", true},
    ControlRow{"SelectCMFile", 479, 95, 75, 27, 8, 11, "Browse", true},
    ControlRow{"Motor_CheckBox", 8, 136, 177, 17, 6, 16, "Select Motor *.bin File", true},
    ControlRow{"Motor_PATH_Edit", 8, 159, 457, 27, 2, 16, "Motor_PATH_Edit", true},
    ControlRow{"SelectMotorFile", 481, 159, 75, 27, 9, 11, "Browse", true},
    ControlRow{"Processing_States_Panel", 8, 212, 210, 70, 12, 11, "", true},
    ControlRow{"Processing_States", 11, 20, 184, 27, 0, 16, "Processing_States", false},
    ControlRow{"ComPort", 231, 213, 53, 16, -1, 13, "ComPort ", true},
    ControlRow{"ComPort_ComboBox", 224, 235, 77, 24, 10, 13, "Com Port", true},
    ControlRow{"BaudRate", 332, 213, 67, 16, -1, 13, "Baud Rate :", true},
    ControlRow{"BaudRate_ComboBox", 324, 235, 85, 24, 11, 13, "9600", true},
    ControlRow{"DownLoadAP", 427, 211, 129, 70, 3, 16, "DownLoad AP", true}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(MainWindowTest, ImagesStartTickedPathsReadOnlyAndTheStatusCentredInItsPanel) {
  auto window = Build();
  EXPECT_TRUE(window->DSP_CheckBox->Checked());
  EXPECT_TRUE(window->CM_CheckBox->Checked());
  EXPECT_TRUE(window->Motor_CheckBox->Checked());
  // All three path edits must be read-only and left-justified, while the status field is centred.
  for (vcl::TEdit* path : {window->DSP_PATH_Edit, window->CM_PATH_Edit, window->Motor_PATH_Edit}) {
    EXPECT_TRUE(path->ReadOnly()) << path->Name();
    EXPECT_EQ(path->Alignment(), vcl::taLeftJustify);
  }
  EXPECT_EQ(window->Processing_States->Alignment(), vcl::taCenter);
  // The status edit's widget must be a child of the panel's widget, which is what makes its
  // coordinates relative to the panel.
  EXPECT_EQ(window->Processing_States->Widget()->parent(),
            window->Processing_States_Panel->Widget());
}

TEST_F(MainWindowTest, BaudRateListsTheRatesWith9600Selected) {
  auto window = Build();
  vcl::TComboBox& baud = *window->BaudRate_ComboBox;
  const std::vector<std::string> rates = {"110",    "600",    "1200",  "2400",  "4800",
                                          "9600",   "14400",  "19200", "38400", "57600",
                                          "115200", "230400", "460800"};
  // Checked first, so the loop below cannot index past the expected rates.
  ASSERT_EQ(baud.Items()->Count(), static_cast<int>(rates.size()));
  for (int i = 0; i < baud.Items()->Count(); ++i) EXPECT_EQ((*baud.Items())[i], rates[i]);
  // Index 5 is "9600", the sixth rate, which is also the box's text.
  EXPECT_EQ(baud.ItemIndex(), 5);
  EXPECT_EQ(baud.Text(), "9600");
}

TEST_F(MainWindowTest, FocusMovesInTabOrder) {
  auto window = Build();
  // Listed by tab order 0 to 12, the order in which the window's first children are expected to
  // stand.
  const std::vector<vcl::TControl*> expected = {
      window->DSP_PATH_Edit,          window->CM_PATH_Edit,
      window->Motor_PATH_Edit,        window->DownLoadAP,
      window->DSP_CheckBox,           window->CM_CheckBox,
      window->Motor_CheckBox,         window->SelectDSPFile,
      window->SelectCMFile,           window->SelectMotorFile,
      window->ComPort_ComboBox,       window->BaudRate_ComboBox,
      window->Processing_States_Panel};
  Fl_Group* group = window->Window();
  // ASSERT_GE rather than EQ, because only the first thirteen children are compared.
  ASSERT_GE(group->children(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(group->child(static_cast<int>(i)), expected[i]->Widget()) << expected[i]->Name();
  }
}

TEST_F(MainWindowTest, WithoutPortsThePortBoxReadsComPortAndListsNothing) {
  // The port folders hold nothing here, so the list stays empty, no item is selected and the box
  // keeps its starting text.
  auto window = Build();
  EXPECT_TRUE(ListedPorts(*window).empty());
  EXPECT_EQ(window->ComPort_ComboBox->Text(), "Com Port");
  EXPECT_EQ(window->ComPort_ComboBox->ItemIndex(), -1);
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MainWindowTest, ListsThePortsThatOpenInTheSystemsOrderAndSelectsTheFirst) {
  // COM3, COM10 and a lower-case com5 link sit in the port folder, ttyS0 stands for COM1, and COM7
  // is held by the handle below.
  pty::PtyPair com3(Ports(), 3);
  pty::PtyPair com10(Ports(), 10);
  pty::PtyPair com5(Ports() / "com5");
  pty::PtyPair ttyS0(Dev() / "ttyS0");  // COM1, listed by the system after the links
  pty::PtyPair held(Ports(), 7);
  // Share mode 0 keeps COM7 held, so the constructor's trial open of it fails and COM7 is left
  // out.
  const win32::HANDLE holder =
      win32::CreateFileA("\\\\.\\COM7", win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                         win32::OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, win32::INVALID_HANDLE_VALUE);

  auto window = Build();
  // Closed only after Build, so the hold lasts through the listing.
  win32::CloseHandle(holder);

  // First the three links in the system's order (3, 5, 10), then COM1; the held COM7 is absent.
  EXPECT_EQ(ListedPorts(*window), (std::vector<std::string>{"3", "5", "10", "1"}));
  EXPECT_EQ(window->ComPort_ComboBox->ItemIndex(), 0);
  EXPECT_EQ(window->ComPort_ComboBox->Text(), "3");
  // The test opens closed every port again.
  const win32::HANDLE again =
      win32::CreateFileA("\\\\.\\COM10", win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                         win32::OPEN_EXISTING, 0, nullptr);
  // Opening COM10 without sharing succeeds only if the listing closed its trial handle.
  EXPECT_NE(again, win32::INVALID_HANDLE_VALUE);
  win32::CloseHandle(again);
  EXPECT_TRUE(boxes.Texts().empty());
}

// Only the fourth character of a value is read: a digit 1 to 9 there lets the value in, whatever
// follows it, and anything else leaves it out, even when its device opens.
TEST_F(MainWindowTest, OnlyValuesWithADigitInFourthPlaceAreListed) {
  pty::PtyPair com10(Ports(), 10);
  pty::PtyPair com3(Ports(), 3);
  // Each of these names gets a device that opens, so only the fourth-character rule can keep them
  // out.
  for (const char* name : {"COM0", "COMA", "CNCA0", "COM", "CO", "COM3x"}) NamedDevice(name);
  // The key's values are replaced by these pairs and read in this order.
  vcl::SetSerialCommValues([] {
    return std::vector<std::pair<std::string, std::string>>{
        {"\\Device\\Zero", "COM0"}, {"\\Device\\Letter", "COMA"},    {"\\Device\\Cnca0", "CNCA0"},
        {"\\Device\\Three", "COM"}, {"\\Device\\Two", "CO"},         {"\\Device\\Empty", ""},
        {"\\Device\\Ten", "COM10"}, {"\\Device\\Trailing", "COM3x"}, {"\\Device\\Nine", "COM9"},
        {"\\Device\\Plain", "COM3"}};
  });
  // Traced: COM0 gives 0, and COMA and CNCA0 give no digit, so all three are skipped. COM, CO and
  // the empty value are too short. COM3x gives 3 and is listed as "3x". COM9 gives 9 but does not
  // open. COM3 gives 3.
  auto window = Build();
  // COM9 passes the rule but has no device; COM10 opens as \\.\COM10, there being no COM1.
  EXPECT_EQ(ListedPorts(*window), (std::vector<std::string>{"10", "3x", "3"}));
  // The first item found is selected, so the box text becomes "10".
  EXPECT_EQ(window->ComPort_ComboBox->Text(), "10");
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(MainWindowTest, APortThatDoesNotOpenIsNotListed) {
  pty::PtyPair com4(Ports(), 4);
  // COM6 is a link to a path that does not exist, so its trial open fails.
  std::filesystem::create_symlink(Dev() / "nothing", Ports() / "COM6");
  auto window = Build();
  EXPECT_EQ(ListedPorts(*window), std::vector<std::string>{"4"});
}

// One way the serial port key fails, together with the message box text expected for it.
struct StartFailureCase {
  const char* name;
  std::function<void()> fail;  // how the system's serial port key fails
  const char* shown;
  friend void PrintTo(const StartFailureCase& c, std::ostream* os) { *os << c.name; }
};

class StartFailureTest : public MainWindowTest,
                         public ::testing::WithParamInterface<StartFailureCase> {};

// The port list is built while the window is created: a failure there escapes the start.
TEST_P(StartFailureTest, IsShownAndTheProgramEndsWithZero) {
  // The replaced key values throw from inside the window's constructor, before any window exists.
  vcl::SetSerialCommValues([fail = GetParam().fail] {
    fail();
    return std::vector<std::pair<std::string, std::string>>{};
  });
  // WinMain shows the failure and still returns 0.
  EXPECT_EQ(WinMain(), 0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // A vcl::Exception shows its own message; a thrown int shows an empty text.
  EXPECT_EQ(boxes.Boxes()[0].text, GetParam().shown);
  EXPECT_EQ(boxes.Boxes()[0].title, vcl::Application->Title());
  // No main form is left after the failed construction.
  EXPECT_EQ(vcl::Application->MainForm(), nullptr);
}

// Cases take their name field as their name, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(
    Thrown, StartFailureTest,
    ::testing::Values(StartFailureCase{"Exception",
                                       [] { throw vcl::Exception("The key cannot be read"); },
                                       "The key cannot be read"},
                      StartFailureCase{"NoException", [] { throw 42; }, ""}),
    [](const ::testing::TestParamInfo<StartFailureCase>& info) { return info.param.name; });

}  // namespace
