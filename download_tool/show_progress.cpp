/*
 * Turns a step's progress into the run's percentage and hands it to the GUI thread.
 */
#include "download_tool/show_progress.h"

int ShowProgress(TRunState& run, int phase, double share, int total, int done) {
  if (static_cast<uint8_t>(phase) != LastPhase) {
    // A change of phase adds the truncated percentage of the previous phase to the base.
    run.ProgressBase = static_cast<int>(run.ProgressBase + run.PhasePercent);
    LastPhase = static_cast<uint8_t>(phase);
  }
  // For example, done 4 of 382 with share 100 gives 1.047, which is shown as 1.
  run.PhasePercent = done * share / total;
  run.ProgressPercent = static_cast<int>(run.PhasePercent) + run.ProgressBase;
  return 1;
}
