/*
 * Records the pauses of the constructing thread through TakeThisThreadsPauses; the destructor
 * removes the hook. PausesOf and Append build expected lists. For example, Append(p, PausesOf(3,
 * 2)) adds 2, 2, 2 to p.
 */
#include "download_tool/test_support/pause_recorder.h"

#include "download_tool/test_support/own_pauses.h"
#include "platform/win32/threads_test_seam.h"

namespace download_test {

PauseRecorder::PauseRecorder() {
  TakeThisThreadsPauses([this](win32::DWORD ms) {
    std::lock_guard lock(mutex_);
    pauses_.push_back(ms);
  });
}

PauseRecorder::~PauseRecorder() {
  win32::SetSleepHook(nullptr);
}

std::vector<win32::DWORD> PauseRecorder::Pauses() const {
  std::lock_guard lock(mutex_);
  return pauses_;
}

std::vector<win32::DWORD> PauseRecorder::Take() {
  std::lock_guard lock(mutex_);
  std::vector<win32::DWORD> taken;
  // The swap leaves pauses_ empty, so the next Take returns only pauses made after this one.
  taken.swap(pauses_);
  return taken;
}

std::vector<win32::DWORD> PausesOf(std::size_t count, win32::DWORD ms) {
  return std::vector<win32::DWORD>(count, ms);
}

void Append(std::vector<win32::DWORD>& pauses, const std::vector<win32::DWORD>& tail) {
  pauses.insert(pauses.end(), tail.begin(), tail.end());
}

}  // namespace download_test
