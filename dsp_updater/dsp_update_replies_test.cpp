// Which of the camera's replies a DSP download takes as an answer: a block counts as written only
// on X 50 01 FF from the camera's address, and a wait for a completion sees only the completion of
// its own command.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "camera_link/dsp_image.h"
#include "dsp_updater/MainPL.h"
#include "dsp_updater/test_support/dsp_wire.h"
#include "dsp_updater/test_support/updater_fixture.h"

namespace updater_test {
namespace {

const Popup kCommunctionError = {"Warning", "It's Communction Error !!\n"};

struct AnswerCase {
  const char* name;
  Bytes answer;  // to every block the camera (address 1) takes
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
  *out << c.name;
}

class BlockAnswers : public UpdaterFixture, public ::testing::WithParamInterface<AnswerCase> {};

// The probe's block is taken by the camera but not answered as accepted: neither generation wrote
// it, so the download ends there, with no block after it.
TEST_P(BlockAnswers, AnyOtherAnswerAcceptsNoBlock) {
  StartCamera({.cameraRate = 115200});
  ConnectAt(115200);
  const Bytes image = SmallDspImage();
  ChooseImage(image);
  SetFaults([&](camera_sim::Faults& f) { f.blockAcceptedAs = GetParam().answer; });
  Bytes expected = Broadcast();
  Append(expected, Announce(0x88));
  Append(expected, Announce(0x99));
  const Bytes payload = Payload(image);
  Append(expected, Packet(kDspFirstBlockAddress, std::span(payload).first(kDspBlockSize)));
  EXPECT_EQ(ClickDownload(), expected);
  EXPECT_EQ(popups, std::vector<Popup>{kCommunctionError});
  EXPECT_EQ(Value(MAIN_LED_FAIL), 1);
  EXPECT_EQ(Value(MAIN_LED_PASS), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlockAnswers,
    ::testing::Values(AnswerCase{"CompletionInPlaceOf50", {0x90, 0x51, 0x01, 0xFF}},
                      AnswerCase{"FromAnotherAddress", {0xA0, 0x50, 0x01, 0xFF}},
                      AnswerCase{"NeitherAcceptedNorRefused", {0x90, 0x50, 0x02, 0xFF}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first download's IR-receiver command is completed, and the download ends at the probe, which
// no loader answers: the completion stays behind. The second one's IR-receiver command goes
// unanswered, and its wait must not take that old completion for its own.
using IrReceiverWait = UpdaterFixture;

TEST_F(IrReceiverWait, AnUnansweredCommandIsWarnedOfAlsoAfterAnEarlierDownload) {
  StartCamera({.cameraRate = 9600, .generation = 1});
  ConnectAt(9600);
  ChooseImage(SmallDspImage());
  SetFaults([](camera_sim::Faults& f) { f.silentParts = {camera_sim::Part::kDspLoader}; });
  EXPECT_EQ(Count(ClickDownload(), IrOff()), 1u);
  EXPECT_EQ(popups, (std::vector<Popup>{kCommunctionError}));

  SetFaults([](camera_sim::Faults& f) {
    f.errorReplyInstead = camera_sim::ErrorReplyFault{.to = camera_sim::Exchange::kIrOff};
  });
  EXPECT_EQ(Count(ClickDownload(), IrOff()), 1u);
  EXPECT_EQ(popups, (std::vector<Popup>{{"Warning", "Send Command For IR_Recevier Off is wrong.\n"},
                                        kDspSuccess}));
}

}  // namespace
}  // namespace updater_test
