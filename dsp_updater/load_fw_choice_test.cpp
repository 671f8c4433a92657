// Load FW takes only a regular file as the image: a folder or a device chosen in the file dialog
// leaves Download dimmed and the path field as it was. An image that is no regular file by the
// time Download is pressed is not opened either.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Return_Button.H>
// clang-format on

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/dsp_wire.h"
#include "dsp_updater/test_support/updater_fixture.h"
#include "dsp_updater/test_support/watched_fifo.h"
#include "platform/gui/file_chooser.h"
#include "testing/x11/find_widget.h"
#include "testing/x11/window_user.h"
#include "testing/x11/x_events.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;

class LoadFwChoice : public UpdaterFixture {
 protected:
  void SetUp() override {
    UpdaterFixture::SetUp();
    StartCamera();
    ConnectAt(9600);
  }
  bool NothingChosen() const { return Dimmed(MAIN_BTN_DOWNLOAD) && Text(MAIN_FILE_PATH).empty(); }
};

TEST_F(LoadFwChoice, AFolderOrADeviceIsNoImage) {
  const std::string folder = fs::path(WriteFile("image.bin", {0x01})).parent_path().string();
  for (const std::string& chosen : {folder, std::string("/dev/null")}) {
    AnswerFileDialogs({chosen});
    Click(MAIN_BTN_LOAD_FW);
    EXPECT_TRUE(NothingChosen()) << chosen;
  }
  AnswerFileDialogs({folder + "/image.bin"});
  Click(MAIN_BTN_LOAD_FW);
  EXPECT_FALSE(Dimmed(MAIN_BTN_DOWNLOAD));
  EXPECT_EQ(Text(MAIN_FILE_PATH), folder + "/image.bin");
}

// The real dialog, the device's name typed in and OK clicked.
TEST_F(LoadFwChoice, TheRealDialogGivesNoImageForADevice) {
  gui::SetFileChooserHook(nullptr);
  xtest::WindowUser user("Load FW File", [](Fl_Window* dialog) {
    auto* name = xtest::FindWidgetOf<Fl_File_Input>(dialog);
    name->value("/dev/null");
    name->do_callback();  // as typing does: the dialog takes the name
    xtest::ClickWidget(xtest::FindWidgetOf<Fl_Return_Button>(dialog));
  });
  Click(MAIN_BTN_LOAD_FW);
  EXPECT_TRUE(user.Acted());
  EXPECT_TRUE(NothingChosen());
}

// The chosen image replaced before Download by a FIFO, whose open would wait for a writer while
// no event runs, or by a link to a device that gives bytes without end: the download ends at once
// with the pop-up of an image that cannot be opened, and nothing but the broadcast goes out.
class ImageNoLongerAFile : public LoadFwChoice, public ::testing::WithParamInterface<NoFile> {};

TEST_P(ImageNoLongerAFile, EndsAsAnImageThatCannotBeOpened) {
  const std::string image = WriteFile("image.bin", SmallDspImage());
  AnswerFileDialogs({image});
  Click(MAIN_BTN_LOAD_FW);
  ASSERT_FALSE(Dimmed(MAIN_BTN_DOWNLOAD));
  const std::unique_ptr<WatchedFifo> watched = ReplaceWithNoFile(image, GetParam());
  EXPECT_EQ(ClickDownload(), Broadcast());
  EXPECT_EQ(popups, (std::vector<Popup>{{"Error", "Open FW File  Error !!\n"}}));
  if (watched) {
    EXPECT_EQ(watched->OpensLetGo(), 0) << "the FIFO was opened";
  }
  EXPECT_EQ(Value(MAIN_LED_BUSY), 0);
  EXPECT_EQ(Value(MAIN_LED_FAIL), 1);
  EXPECT_FALSE(Dimmed(MAIN_BTN_LOAD_FW));
  EXPECT_FALSE(Dimmed(MAIN_AUX_BUTTON));
  EXPECT_TRUE(Dimmed(MAIN_BTN_DOWNLOAD)) << "until another choice";
}

INSTANTIATE_TEST_SUITE_P(Table, ImageNoLongerAFile,
                         ::testing::Values(NoFile::kFifo, NoFile::kLinkToAnEndlessDevice),
                         [](const ::testing::TestParamInfo<NoFile>& info) {
                           return std::string(info.param == NoFile::kFifo ? "AFifo"
                                                                          : "ALinkToDevZero");
                         });

}  // namespace
}  // namespace updater_test
