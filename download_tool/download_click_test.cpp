// GoogleTest comes before FLTK's headers, which define X11 macros such as None.
// clang-format off
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <FL/Fl.H>
// clang-format on

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "camera_link/dsp_image.h"
#include "download_tool/Orvo_DownloadAP.h"
#include "download_tool/test_support/click_fixture.h"
#include "download_tool/test_support/image_files.h"
#include "download_tool/test_support/message_recorder.h"
#include "platform/win32/comm.h"
#include "testing/camera_sim/camera.h"

namespace download_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// What the three controls a run disables looked like on each event pass of the run loop.
struct ControlsSeen {
  int passes = 0;
  int passesAllDisabled = 0;
};

class DownloadClickTest : public ClickFixture {
 protected:
  // The window, recording every text the status field is given, in order, also those no event
  // pass would show.
  void BuildWindow() {
    ClickFixture::BuildWindow();
    window->Processing_States->OnChange = [this](vcl::TObject*) {
      statusTexts.push_back(window->Processing_States->Text());
    };
  }

  // Clicks "DownLoad AP" and returns once the handler has; `seen` counts the event passes.
  void Click() {
    statusTexts.clear();
    seen = {};
    Fl::add_check(NotePass, this);
    window->DownLoadAP->Widget()->do_callback();
    Fl::remove_check(NotePass, this);
  }

  static void NotePass(void* self) {
    auto* test = static_cast<DownloadClickTest*>(self);
    ++test->seen.passes;
    test->seen.passesAllDisabled += !test->window->DownLoadAP->Enabled() &&
                                    !test->window->ComPort_ComboBox->Enabled() &&
                                    !test->window->BaudRate_ComboBox->Enabled();
  }

  std::vector<std::string> StatusTexts() const { return statusTexts; }
  // The same, a text that the loop showed again as it took it again counted once.
  std::vector<std::string> StatusTextsOnce() const {
    std::vector<std::string> texts = statusTexts;
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
  }

  MessageRecorder boxes;
  ControlsSeen seen;
  std::vector<std::string> statusTexts;
};

// The status field of a run of the DSP image alone: its previous text until the first block,
// then every percentage k x 100 / 382 after block k, in order, 100 at the end, then "Ready".
std::vector<std::string> DspRunTexts() {
  std::vector<std::string> texts;
  for (int block = 0; block < 382; ++block) {
    const std::string text = std::to_string(block * 100 / 382) + " %";
    if (texts.empty() || texts.back() != text) texts.push_back(text);
  }
  texts.push_back("100 %");
  texts.push_back("Ready");
  return texts;
}

TEST_F(DownloadClickTest, ARunOfTheDspImageShowsItsProgressThenReady) {
  StartCamera();
  BuildWindow();
  ASSERT_EQ(window->ComPort_ComboBox->Text(), "1");
  const Bytes dsp = DspImage();
  window->DSP_PATH_Edit->SetText(WriteImage("dsp.bin", dsp));
  Tick(true, false, false);

  Click();

  EXPECT_THAT(boxes.Texts(), IsEmpty());
  EXPECT_EQ(StatusTextsOnce(), DspRunTexts());
  EXPECT_GT(seen.passes, 0);
  EXPECT_EQ(seen.passesAllDisabled, seen.passes);
  ExpectIdle();
  const Bytes memory = camera->DspMemory();
  EXPECT_TRUE(std::equal(dsp.begin() + kDspPayloadOffset, dsp.begin() + kDspPayloadEnd,
                         memory.begin() + kDspFirstBlockAddress));
}

TEST_F(DownloadClickTest, NoImageTickedEndsWithItsMessagesAndReady) {
  StartCamera();
  BuildWindow();
  Tick(false, false, false);
  Click();
  EXPECT_THAT(boxes.Texts(), ElementsAre("No File Selected !!", "Download Error !!"));
  EXPECT_THAT(StatusTexts(), ElementsAre("Ready"));
  ExpectIdle();
}

TEST_F(DownloadClickTest, APortThatDoesNotOpenStartsNoRunAndDisablesNothing) {
  StartCamera();
  BuildWindow();
  const win32::HANDLE holder =
      win32::CreateFileA("\\\\.\\COM1", win32::GENERIC_READ | win32::GENERIC_WRITE, 0, nullptr,
                         win32::OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, win32::INVALID_HANDLE_VALUE);
  window->Processing_States->SetText("Ready");
  Click();
  win32::CloseHandle(holder);
  EXPECT_THAT(boxes.Texts(), ElementsAre("Comport cannot open!!"));
  EXPECT_THAT(StatusTexts(), IsEmpty());
  EXPECT_EQ(seen.passes, 0);
  ExpectIdle();
}

TEST_F(DownloadClickTest, APortTextThatIsNoNumberIsAConversionErrorAndNoRun) {
  StartCamera();
  BuildWindow();
  window->ComPort_ComboBox->SetText("Com Port");
  Click();
  EXPECT_THAT(boxes.Texts(), ElementsAre("'Com Port' is not a valid integer value"));
  EXPECT_THAT(StatusTexts(), IsEmpty());
  EXPECT_THAT(camera->WireBytes(camera_sim::Direction::kToCamera), IsEmpty());
  ExpectIdle();
}

TEST_F(DownloadClickTest, ARefused115200IsAComPortErrorThenADownloadError) {
  camera = std::make_unique<camera_sim::Camera>();
  inProcess = std::make_unique<camera_sim::InProcessPort>(
      *camera, camera_sim::DeviceFaults{.refusedRates = {115200}});
  inProcess->InstallAs(1);
  BuildWindow();
  window->ComPort_ComboBox->SetText("1");
  window->DSP_PATH_Edit->SetText(WriteImage("dsp.bin", DspImage()));
  Tick(true, false, false);
  Click();
  // The worker has its refusal before the window's box opens: the two boxes come in either order.
  EXPECT_THAT(boxes.Texts(), UnorderedElementsAre("ComPort  Error !!", "Download Error !!"));
  EXPECT_THAT(StatusTexts(), ElementsAre("Ready"));
  // After the start command, the camera hears the window's address-set broadcast; no camera
  // answers it at the rate the line kept, so it goes six times.
  Bytes expected = {0x81, 0x01, 0x04, 0x75, 0xBB, 0xCC, 0xDD, 0xFF};
  for (int i = 0; i < 6; ++i) expected.insert(expected.end(), {0x88, 0x30, 0x01, 0xFF});
  EXPECT_EQ(ToCamera(), expected);
  EXPECT_TRUE(window->DownLoadAP->Enabled());
  EXPECT_NE(inProcess->Open(), nullptr);  // closed again
}

TEST_F(DownloadClickTest, ASecondClickAfterAFailedRunStartsAtZero) {
  StartCamera();
  BuildWindow();
  window->DSP_PATH_Edit->SetText("0");
  Tick(true, false, false);
  Click();
  EXPECT_THAT(boxes.Texts(), ElementsAre("Open DSP FW File  Error !!", "Download Error !!"));

  window->DSP_PATH_Edit->SetText(WriteImage("dsp.bin", DspImage()));
  Click();
  const std::vector<std::string> shown = StatusTexts();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), "0 %");
  EXPECT_EQ(shown[shown.size() - 2], "100 %");
  EXPECT_EQ(shown.back(), "Ready");
  EXPECT_EQ(boxes.Texts().size(), 2u);
}

// The click starts the progress afresh: after a run of the DSP and the camera-module image, which
// ends with the percentages of both phases, a run of the DSP image shows every percentage of its
// own from 0.
TEST_F(DownloadClickTest, ARunAfterARunOfTwoImagesStartsItsProgressAtZero) {
  StartCamera();
  BuildWindow();
  window->DSP_PATH_Edit->SetText(WriteImage("dsp.bin", DspImage()));
  window->CM_PATH_Edit->SetText(WriteImage("cm.bin", Pattern(1000, 7)));
  Tick(true, true, false);
  Click();
  ASSERT_THAT(boxes.Texts(), IsEmpty());
  ASSERT_GE(StatusTexts().size(), 3u);
  // 95 from the DSP phase (share 96.07), 3 from the camera module's last packet (share 3.93)
  EXPECT_EQ(StatusTexts()[StatusTexts().size() - 3], "98 %");

  Tick(true, false, false);
  Click();
  EXPECT_THAT(boxes.Texts(), IsEmpty());
  EXPECT_EQ(StatusTextsOnce(), DspRunTexts());
}

}  // namespace
}  // namespace download_test
