/*
 * Tests ShowProgress over a DSP phase of 382 blocks, covering the truncation and the way the next
 * phase continues from the previous one.
 */
#include "download_tool/show_progress.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kDspBytes = 24448;
constexpr int kDspBlocks = 382;

// What the click does before each run.
void StartRun(TRunState& run, int totalBytes) {
  run.ProgressBase = 0;
  run.PhasePercent = 0;
  run.ProgressPercent = -1;
  run.TotalBytes = totalBytes;
}

std::vector<int> DspPhase(TRunState& run) {
  std::vector<int> shown;
  // When the DSP image is the whole run, its share is 100. When it is half the run, its share is
  // 50.
  const double share = static_cast<double>(kDspBytes) / run.TotalBytes * 100;
  for (int k = 0; k < kDspBlocks; ++k) {
    EXPECT_EQ(ShowProgress(run, 0, share, kDspBlocks, k), 1);
    shown.push_back(run.ProgressPercent);
  }
  return shown;
}

TEST(ShowProgressTest, DspAloneGoesFromZeroToNinetyNine) {
  TRunState run;
  StartRun(run, kDspBytes);
  const std::vector<int> shown = DspPhase(run);
  for (int k = 0; k < kDspBlocks; ++k) EXPECT_EQ(shown[k], k * 100 / kDspBlocks) << k;
  EXPECT_THAT(std::vector<int>(shown.begin(), shown.begin() + 5),
              ::testing::ElementsAre(0, 0, 0, 0, 1));
  // 381 × 100 / 382 = 99.7 truncates to 99.
  EXPECT_EQ(shown.back(), 99);
}

TEST(ShowProgressTest, NextPhaseStartsFromTheTruncatedEndOfTheLast) {
  TRunState run;
  StartRun(run, 2 * kDspBytes);
  // 381 × 50 / 382 = 49.87, which shows as 49.
  EXPECT_EQ(DspPhase(run).back(), 49);
  const double share = 50.0;
  ShowProgress(run, 1, share, 322, 0);
  // The phase change to 1 folds int(0 + 49.87) = 49 into the base.
  EXPECT_EQ(run.ProgressBase, 49);
  EXPECT_EQ(run.ProgressPercent, 49);
  ShowProgress(run, 1, share, 322, 321);
  EXPECT_EQ(run.ProgressPercent, 49 + static_cast<int>(321 * 50.0 / 322));
}

TEST(ShowProgressTest, PhaseLeftFromAnEarlierRunChangesNothing) {
  // LastPhase is program-wide and survives between runs. A leftover 0 means no phase change, and a
  // leftover 2 folds in the PhasePercent that StartRun reset to 0, so the base stays 0 in both
  // cases.
  for (const int earlierPhase : {0, 2}) {
    TRunState run;
    StartRun(run, kDspBytes);
    ShowProgress(run, earlierPhase, 100.0, 10, 9);
    StartRun(run, kDspBytes);
    ShowProgress(run, 0, 100.0, kDspBlocks, 0);
    EXPECT_EQ(run.ProgressBase, 0);
    EXPECT_EQ(run.ProgressPercent, 0);
  }
}

}  // namespace
