// A second-stage loader or a motor image that is no regular file: a FIFO, whose open would wait
// for a writer while no event runs, or a link to a device that gives bytes without end. Neither is
// opened: the update fails at that step at once, as for a missing file, and the panel comes back.
// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <FL/Fl.H>
// clang-format on

#include <filesystem>
#include <memory>
#include <string>

#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/pan_tilt_update_case.h"
#include "dsp_updater/test_support/watched_fifo.h"
#include "platform/cvi/user_interface.h"

namespace updater_test {
namespace {

namespace fs = std::filesystem;

enum class Place { kLoader, kImage };

struct NotAFileCase {
  const char* name;
  Place place;
  NoFile stand;
};

void PrintTo(const NotAFileCase& c, std::ostream* out) {
  *out << c.name;
}

class NotAFile : public PanTiltUpdateTest, public ::testing::WithParamInterface<NotAFileCase> {
 protected:
  void TearDown() override {
    Fl::remove_timeout(GiveUp);
    fifo.reset();
    PanTiltUpdateTest::TearDown();
  }

  // Should the program read the device without end, the port is let go at last, so that the
  // case fails on what was sent instead of running for ever.
  static void GiveUp(void*) {
    cvi::SetCtrlVal(panelHandle, MAIN_TOGGLE_CONNECT, 0);
    Connect(panelHandle, MAIN_TOGGLE_CONNECT, cvi::EVENT_COMMIT, nullptr, 0, 0);
  }

  std::unique_ptr<WatchedFifo> fifo;
};

TEST_P(NotAFile, TheUpdateFailsAtThatStepAtOnce) {
  const NotAFileCase& c = GetParam();
  Ready();
  ChooseImage(PT_AUX_BUTTON_2, WriteFile("pan.hex", {kImage.begin(), kImage.end()}));
  fifo = ReplaceWithNoFile(
      c.place == Place::kLoader ? loaderPath_ : fs::path(Text(PT_PAN_FILE_PATH, PT_PanHandle)),
      c.stand);
  pauses.clear();
  Fl::add_timeout(30.0, GiveUp);
  ClickPt(PT_BTN_PAN_UPDATE);
  if (c.place == Place::kLoader) {
    EXPECT_EQ(Heard(), "a");
    EXPECT_EQ(PauseSeconds(), Join({kAround, kEchoPass, kAround}));
  } else {
    EXPECT_EQ(Heard(), Sent(kLoaderSize));
    EXPECT_EQ(PauseSeconds(), Join({kAround, kEchoPass, kPromptPass, kBeforeImage, kAround}));
  }
  if (fifo) {
    EXPECT_EQ(fifo->OpensLetGo(), 0) << "the FIFO was opened";
  }
  EXPECT_EQ(PanelShows(), kFailedShown);
  EXPECT_TRUE(popups.empty());
  EXPECT_EQ(ConnectStatus, 1);
  EXPECT_EQ(u8UpdateRunning, 0);
  EXPECT_FALSE(Dimmed(PT_BTN_PAN_UPDATE, PT_PanHandle));
  EXPECT_FALSE(Dimmed(PT_AUX_BUTTON_2, PT_PanHandle));
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotAFile,
    ::testing::Values(
        NotAFileCase{"LoaderIsAFifo", Place::kLoader, NoFile::kFifo},
        NotAFileCase{"LoaderLinksToDevZero", Place::kLoader, NoFile::kLinkToAnEndlessDevice},
        NotAFileCase{"ImageIsAFifo", Place::kImage, NoFile::kFifo},
        NotAFileCase{"ImageLinksToDevZero", Place::kImage, NoFile::kLinkToAnEndlessDevice}),
    [](const ::testing::TestParamInfo<NotAFileCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace updater_test
