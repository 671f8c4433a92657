// The percentage on the main panel during a DSP download, block by block: after the camera has
// taken a block, and until it takes the next, the panel shows that block's address / 244.48, cut
// toward zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "camera_link/dsp_image.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/dsp_wire.h"
#include "dsp_updater/test_support/updater_fixture.h"
#include "platform/cvi/user_interface.h"

namespace updater_test {
namespace {

using DspProgressTest = UpdaterFixture;

std::string Percent(unsigned address) {
  return std::to_string(static_cast<int>(address / 244.48)) + " %";
}

// At the end of every event pass: the text shown, by how many blocks the camera has taken by then
// (the probe counts as the first). Each entry ends as the text of the last pass before the camera
// took one more.
TEST_F(DspProgressTest, AfterEachBlockThePanelShowsThatBlocksPercentage) {
  StartCamera({.cameraRate = 115200});
  ConnectAt(115200);
  ChooseImage(SmallDspImage());
  cvi::SetCtrlVal(panelHandle, MAIN_TEXT_PROGRESS, "57 %");
  std::size_t events = 0, taken = 0;
  std::vector<std::string> shownWhenTaken;
  cvi::SetPassHook([&](const cvi::PassRecord&) {
    for (const camera_sim::Event& event : camera->EventsSince(events)) {
      ++events;
      if (event.text.starts_with("dsp block ") &&
          event.text.find(" accepted ") != std::string::npos)
        ++taken;
    }
    shownWhenTaken.resize(std::max(shownWhenTaken.size(), taken + 1));
    shownWhenTaken[taken] = Text(MAIN_TEXT_PROGRESS);
  });
  ClickDownload();
  cvi::SetPassHook(nullptr);

  // Nothing taken, then the probe alone: the text of the download before stays.
  std::vector<std::string> expected = {"57 %", "57 %"};
  for (std::size_t k = 0; k < kDspBlockCount; ++k) expected.push_back(Percent(DspBlockAddress(k)));
  EXPECT_EQ(shownWhenTaken, expected);
  EXPECT_EQ(expected[2 + 1], "0 %") << "block 0x00C0";
  EXPECT_EQ(expected[2 + 2], "1 %") << "block 0x0100";
  EXPECT_EQ(expected[2 + kDspBlockCount - 2], "100 %") << "block 0x5F80";
  EXPECT_EQ(popups, std::vector<Popup>{kDspSuccess});
}

}  // namespace
}  // namespace updater_test
