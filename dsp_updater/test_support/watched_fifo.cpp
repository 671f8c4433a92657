#include "dsp_updater/test_support/watched_fifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace updater_test {

WatchedFifo::WatchedFifo(std::filesystem::path path) : path_(std::move(path)) {
  if (mkfifo(path_.c_str(), 0600) != 0) {
    throw std::system_error(errno, std::generic_category(), "mkfifo " + path_.string());
  }
  watcher_ = std::thread([this] { Watch(); });
}

WatchedFifo::~WatchedFifo() {
  stop_ = true;
  watcher_.join();
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void WatchedFifo::Watch() {
  while (!stop_) {
    // A non-blocking open for writing succeeds only while a reader has the FIFO open, or waits
    // in its open; closing it at once hands that reader an empty file.
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ++opens_;
      close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::unique_ptr<WatchedFifo> ReplaceWithNoFile(const std::filesystem::path& path, NoFile stand) {
  std::filesystem::remove(path);
  if (stand == NoFile::kFifo) return std::make_unique<WatchedFifo>(path);
  std::filesystem::create_symlink("/dev/zero", path);
  return nullptr;
}

}  // namespace updater_test
