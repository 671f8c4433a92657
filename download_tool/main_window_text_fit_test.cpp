// The main window drawn under a display: every caption and every text a control starts with or
// shows during a run is drawn whole inside its control, at the sizes of the window table.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "download_tool/Orvo_DownloadAP.h"
#include "platform/gui/drawn_pixels.h"
#include "platform/vcl/application.h"
#include "testing/pty/temp_port_folders.h"

namespace {

// One table row: a control's component name and a text it shows.
struct ShownText {
  const char* control;
  std::string text;
};

void PrintTo(const ShownText& shown, std::ostream* out) {
  *out << shown.control << " \"" << shown.text << "\"";
}

// Builds the test name from the control name, an underscore, and the text with every character
// that is not a letter or digit turned into an underscore. For example, DSP_CheckBox with "Select
// DSP *.bin File" gives DSP_CheckBox_Select_DSP___bin_File.
std::string NameOf(const ShownText& shown) {
  std::string name = std::string(shown.control) + "_";
  for (char c : shown.text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class MainWindowTextFit : public pty::TempPortFolders,
                          public ::testing::WithParamInterface<ShownText> {
 protected:
  // The port folders are set up first, then the application, then the window, which is shown
  // before any test draws it.
  void SetUp() override {
    pty::TempPortFolders::SetUp();
    vcl::Application->Initialize();
    window = std::make_unique<TOrvo_K70DRV_DownloadAP>(nullptr);
    window->Show();
  }

  std::unique_ptr<TOrvo_K70DRV_DownloadAP> window;
};

// Shows `text` in the control and returns how to take it away again.
std::function<void(const std::string&)> TextSetter(vcl::TComponent* control) {
  // Edits and combo boxes take their text through SetText; any other control is treated as a
  // captioned control.
  if (auto* edit = dynamic_cast<vcl::TEdit*>(control)) {
    return [edit](const std::string& text) { edit->SetText(text); };
  }
  if (auto* combo = dynamic_cast<vcl::TComboBox*>(control)) {
    return [combo](const std::string& text) { combo->SetText(text); };
  }
  auto* captioned = dynamic_cast<vcl::TCaptionedControl*>(control);
  return [captioned](const std::string& text) { captioned->SetCaption(text); };
}

TEST_P(MainWindowTextFit, IsDrawnWholeInsideItsControl) {
  // The control is looked up by component name, so a name the window lacks fails the test here.
  auto* control = dynamic_cast<vcl::TControl*>(window->FindComponent(GetParam().control));
  ASSERT_NE(control, nullptr);
  const std::string& text = GetParam().text;
  const auto show = TextSetter(control);
  show(text);

  // The window is measured around two steps, emptying the control and then showing the text again.
  // The ink found is expected to lie within the control's widget box.
  const gui::Ink drawn = gui::InkOf(
      *window->Window(), [&] { show(""); }, [&] { show(text); });
  // The same text drawn alone in the control's font face and height. Equal width and height mean
  // the control cut off no part of it.
  const gui::Ink whole = gui::InkOfText(text, control->Font().face, control->FontHeight());
  const Fl_Widget& box = *control->Widget();
  EXPECT_TRUE(drawn.Inside(box.x(), box.y(), box.w(), box.h()))
      << "drawn from " << drawn.left << "," << drawn.top << " to " << drawn.right << ","
      << drawn.bottom << " in " << box.x() << "," << box.y() << " " << box.w() << "x" << box.h();
  EXPECT_EQ(drawn.Width(), whole.Width()) << "cut";
  EXPECT_EQ(drawn.Height(), whole.Height()) << "cut";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, MainWindowTextFit, ::testing::Values(
    ShownText{"DSP_CheckBox", "Select DSP *.bin File"},
    ShownText{"CM_CheckBox", "Select CM *.bin File"},
    ShownText{"Motor_CheckBox", "Select Motor *.bin File"},
    ShownText{"SelectDSPFile", "Browse"},
    ShownText{"SelectCMFile", "Browse"},
    ShownText{"SelectMotorFile", "Browse"},
    ShownText{"ComPort", "ComPort "},
    ShownText{"BaudRate", "Baud Rate :"},
    ShownText{"DownLoadAP", "DownLoad AP"},
    ShownText{"ComPort_ComboBox", "Com Port"},
    ShownText{"ComPort_ComboBox", "255"},
    ShownText{"BaudRate_ComboBox", "9600"},
    ShownText{"BaudRate_ComboBox", "460800"},
    ShownText{"DSP_PATH_Edit", "DSP_PATH_Edit"},
    ShownText{"CM_PATH_Edit", "CM_PATH_Edit"},
    ShownText{"Motor_PATH_Edit", "Motor_PATH_Edit"},
    ShownText{"Processing_States", "Processing_States"},
    ShownText{"Processing_States", "Ready"},
    ShownText{"Processing_States", "100 %"}),
    [](const auto& info) { return NameOf(info.param); });
// clang-format on

}  // namespace
