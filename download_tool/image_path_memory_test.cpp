// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <gmock/gmock.h>
// clang-format on

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "download_tool/Orvo_DownloadAP.h"
#include "download_tool/save_path.h"
#include "download_tool/test_support/message_recorder.h"
#include "platform/gui/file_chooser.h"
#include "platform/vcl/application.h"
#include "testing/pty/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds the window with its program folder inside a temporary folder. The file chooser is
// replaced by a hook that answers with `chosen`, where nullopt stands for a cancelled dialog.
class ImagePathMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vcl::Application->Initialize();
    // The trailing slash is added here. The settings live in SavePath/Save.ini below this folder.
    SetProgramFolder(program.Path().string() + "/");
    gui::SetFileChooserHook([this](const gui::FileChooserRequest&) { return chosen; });
    window = std::make_unique<TOrvo_K70DRV_DownloadAP>(nullptr);
  }
  void TearDown() override {
    // Removes the hook and the program folder so that later tests do not see them.
    gui::SetFileChooserHook(nullptr);
    SetProgramFolder("");
  }

  fs::path Folder() const { return program.Path() / "SavePath"; }
  fs::path IniFile() const { return Folder() / "Save.ini"; }
  // The file as written: CRLF line ends, as the profile-file service writes them.
  std::string IniText() const {
    std::ifstream in(IniFile());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteIni(const std::string& text) {
    fs::create_directory(Folder());
    std::ofstream(IniFile()) << text;
  }
  void Show() { window->Show(); }
  void Browse(vcl::TButton* button, std::optional<std::string> answer) {
    chosen = std::move(answer);
    // Runs the button's click handler as a click would, with `answer` as the dialog's result.
    button->Widget()->do_callback();
  }

  pty::TempFolder program;
  std::optional<std::string> chosen;
  // Records the message boxes shown while the test runs.
  download_test::MessageRecorder boxes;
  std::unique_ptr<TOrvo_K70DRV_DownloadAP> window;
};

// Each missing key reads as the default "0". Showing the window reads the file but creates no
// folder.
TEST_F(ImagePathMemoryTest, WithoutASettingsFileEveryPathReadsZeroAndNothingIsCreated) {
  Show();
  EXPECT_EQ(window->DSP_PATH_Edit->Text(), "0");
  EXPECT_EQ(window->CM_PATH_Edit->Text(), "0");
  EXPECT_EQ(window->Motor_PATH_Edit->Text(), "0");
  EXPECT_EQ(window->Processing_States->Text(), "Ready");
  EXPECT_FALSE(fs::exists(Folder()));
  EXPECT_THAT(boxes.Texts(), IsEmpty());
}

TEST_F(ImagePathMemoryTest, AKeyMissingFromTheFileReadsZero) {
  // The section and key are written in lower case here and still match, so the lookup ignores
  // case.
  WriteIni("[file_path]\ndsp_ptah=/images/dsp v3.bin\n");
  Show();
  EXPECT_EQ(window->DSP_PATH_Edit->Text(), "/images/dsp v3.bin");
  EXPECT_EQ(window->CM_PATH_Edit->Text(), "0");
  EXPECT_EQ(window->Motor_PATH_Edit->Text(), "0");
}

// Key order in the file does not matter.
TEST_F(ImagePathMemoryTest, EachKeyFillsItsOwnEditBox) {
  WriteIni("[FILE_PATH]\nMotor_PTAH=/m.hex\nCM_PTAH=/c.bin\nDSP_PTAH=/d.bin\n");
  Show();
  EXPECT_EQ(window->DSP_PATH_Edit->Text(), "/d.bin");
  EXPECT_EQ(window->CM_PATH_Edit->Text(), "/c.bin");
  EXPECT_EQ(window->Motor_PATH_Edit->Text(), "/m.hex");
}

TEST_F(ImagePathMemoryTest, FirstBrowseCreatesTheFolderAndAFileWithItsKeyAlone) {
  Browse(window->SelectCMFile, "/images/cm/K70 cm.img");
  EXPECT_EQ(window->CM_PATH_Edit->Text(), "/images/cm/K70 cm.img");
  // A box that was never browsed keeps its initial text, which here is the component's name.
  EXPECT_EQ(window->DSP_PATH_Edit->Text(), "DSP_PATH_Edit");
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_EQ(IniText(), "[FILE_PATH]\r\nCM_PTAH=/images/cm/K70 cm.img\r\n");
  EXPECT_THAT(boxes.Texts(), IsEmpty());
}

// Each new key is added after the keys already in the file.
TEST_F(ImagePathMemoryTest, ALaterBrowseAddsItsKeyAndLeavesTheOthers) {
  Browse(window->SelectCMFile, "/images/cm.bin");
  Browse(window->SelectDSPFile, "/images/dsp.bin");
  Browse(window->SelectMotorFile, "/images/motor.bin");
  EXPECT_EQ(IniText(),
            "[FILE_PATH]\r\nCM_PTAH=/images/cm.bin\r\nDSP_PTAH=/images/dsp.bin\r\n"
            "Motor_PTAH=/images/motor.bin\r\n");
  EXPECT_EQ(window->Motor_PATH_Edit->Text(), "/images/motor.bin");
}

// A rewritten key keeps its place in the file.
TEST_F(ImagePathMemoryTest, ASecondFileForTheSameImageReplacesItsLine) {
  Browse(window->SelectDSPFile, "/images/dsp.bin");
  Browse(window->SelectCMFile, "/images/cm.bin");
  Browse(window->SelectDSPFile, "/other/dsp2.bin");
  EXPECT_EQ(IniText(), "[FILE_PATH]\r\nDSP_PTAH=/other/dsp2.bin\r\nCM_PTAH=/images/cm.bin\r\n");
  EXPECT_EQ(window->DSP_PATH_Edit->Text(), "/other/dsp2.bin");
}

TEST_F(ImagePathMemoryTest, ACancelledDialogChangesNothing) {
  // Cancelling leaves the box unchanged and creates no folder.
  Browse(window->SelectDSPFile, std::nullopt);
  EXPECT_EQ(window->DSP_PATH_Edit->Text(), "DSP_PATH_Edit");
  EXPECT_FALSE(fs::exists(Folder()));

  Browse(window->SelectDSPFile, "/images/dsp.bin");
  Browse(window->SelectDSPFile, std::nullopt);
  EXPECT_EQ(window->DSP_PATH_Edit->Text(), "/images/dsp.bin");
  EXPECT_EQ(IniText(), "[FILE_PATH]\r\nDSP_PTAH=/images/dsp.bin\r\n");
}

TEST_F(ImagePathMemoryTest, AFailedWriteIsShownAndThePathStaysInItsBox) {
  // A plain file where the folder should be makes both creating the folder and writing the
  // settings fail.
  std::ofstream(Folder()) << "a file where the folder should be";
  Browse(window->SelectMotorFile, "/images/motor.bin");
  // The box is set before the write, so it keeps the path even though the write failed.
  EXPECT_EQ(window->Motor_PATH_Edit->Text(), "/images/motor.bin");
  EXPECT_THAT(boxes.Texts(), ElementsAre("Unable to write to " + IniFile().string()));
}

TEST_F(ImagePathMemoryTest, TheStoredPathsAreShownAtTheNextStart) {
  // The stored path is shown again even though no such file exists; paths are not checked on
  // reading.
  Browse(window->SelectDSPFile, "/images/gone.bin");
  window = std::make_unique<TOrvo_K70DRV_DownloadAP>(nullptr);
  Show();
  EXPECT_EQ(window->DSP_PATH_Edit->Text(), "/images/gone.bin");
  EXPECT_EQ(window->CM_PATH_Edit->Text(), "0");
}

}  // namespace
