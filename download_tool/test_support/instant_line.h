// A line whose far end answers at once, behind a COM number: each write the program makes is
// recorded, and its answer goes straight into the run's receive buffer, as if the receive worker
// had already moved it there. With the pauses taken by a PauseRecorder, every wait then runs its
// scans without real time passing, and what a wait saw is decided by the answers alone.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "download_tool/run_state.h"
#include "download_tool/test_support/bytes.h"

namespace download_test {

class InstantLine {
 public:
  // The answer to one write (empty: silence).
  using Answer = std::function<Bytes(const Bytes& written)>;

  // Puts the line behind COM`comNumber` until it goes; it answers nothing until told.
  InstantLine(TRunState& run, int comNumber);
  ~InstantLine();
  InstantLine(const InstantLine&) = delete;
  InstantLine& operator=(const InstantLine&) = delete;

  void SetAnswer(Answer answer);

  // Every byte written, in order, and each write on its own.
  Bytes Wire() const;
  std::vector<Bytes> Writes() const;
  // The percentages handed to the window, as a run loop would have taken them before each write.
  std::vector<int> Percentages() const;

  struct Far;  // what the line's devices share

 private:
  std::shared_ptr<Far> far_;
  int comNumber_;
};

}  // namespace download_test
