// For tests: a FIFO standing where the program expects a file, watched from a thread of its own.
// A program that opens it for reading would wait for a writer while no event runs; the watch
// lets every such open go through at once (and the reader then sees an empty file), so that a
// test fails on what the program did next instead of hanging, and counts the opens it let go.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

namespace updater_test {

class WatchedFifo {
 public:
  explicit WatchedFifo(std::filesystem::path path);
  ~WatchedFifo();
  WatchedFifo(const WatchedFifo&) = delete;
  WatchedFifo& operator=(const WatchedFifo&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // How many times the program had opened it for reading.
  int OpensLetGo() const { return opens_; }

 private:
  void Watch();

  std::filesystem::path path_;
  std::atomic<bool> stop_{false};
  std::atomic<int> opens_{0};
  std::thread watcher_;
};

// What stands in for the file at `path`, which goes: a watched FIFO, or a link to /dev/zero, a
// device that gives bytes without end.
enum class NoFile { kFifo, kLinkToAnEndlessDevice };
// The FIFO's watch, or null for the link.
std::unique_ptr<WatchedFifo> ReplaceWithNoFile(const std::filesystem::path& path, NoFile stand);

}  // namespace updater_test
