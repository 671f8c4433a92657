#include "testing/camera_sim/pty_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace camera_sim {
namespace {

constexpr int kStoppedLookMs = 2;

}  // namespace

PtyTransport::PtyTransport(Camera& camera, const std::filesystem::path& portsFolder, int comNumber)
    : camera_(camera),
      pair_(portsFolder, comNumber),
      garbler_(camera.Config().seed + 1),
      last_rate_(pair_.SlaveLine().settings.baud) {
  if (pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "pipe");
  }
  camera_.SetVanishHandler([this] { GoAway(); });
  camera_.SetSender([this](std::span<const uint8_t> bytes, int rate) { ToProgram(bytes, rate); });
  listener_ = std::thread([this] { Listen(); });
}

PtyTransport::~PtyTransport() {
  const uint8_t stop = 1;
  while (write(stop_pipe_[1], &stop, 1) < 0 && errno == EINTR) {
  }
  listener_.join();
  camera_.SetSender(nullptr);
  camera_.SetVanishHandler(nullptr);
  close(stop_pipe_[0]);
  close(stop_pipe_[1]);
}

int PtyTransport::ProgramRate() {
  serial::TerminalLine line;
  if (pair_.MasterFd() >= 0 && serial::ReadTerminalLine(pair_.MasterFd(), line)) {
    last_rate_ = line.settings.baud;
  }
  return last_rate_;
}

void PtyTransport::Listen() {
  for (;;) {
    int master;
    {
      std::lock_guard lock(mutex_);
      master = pair_.MasterFd();
    }
    if (master < 0) return;
    const std::size_t allowance = camera_.ReadAllowance();
    // A camera that has stopped reading leaves the program's bytes in the line, and looks again
    // now and then whether its faults have changed.
    pollfd fds[2] = {{master, static_cast<short>(allowance > 0 ? POLLIN : 0), 0},
                     {stop_pipe_[0], POLLIN, 0}};
    if (poll(fds, 2, allowance > 0 ? -1 : kStoppedLookMs) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (allowance == 0) continue;
    if ((fds[0].revents & POLLIN) == 0) {
      // No slave user yet, or it hung up: the keeper holds the line, so just wait a little.
      usleep(2000);
      continue;
    }
    // The faults may have changed while the poll waited.
    const std::size_t room = camera_.ReadAllowance();
    if (room == 0) continue;
    uint8_t chunk[4096];
    const ssize_t got = read(master, chunk, std::min(sizeof chunk, room));
    if (got <= 0) continue;
    int rate;
    {
      std::lock_guard lock(mutex_);
      rate = ProgramRate();
    }
    camera_.Receive({chunk, static_cast<std::size_t>(got)}, rate);
  }
}

void PtyTransport::ToProgram(std::span<const uint8_t> bytes, int rate) {
  std::lock_guard lock(mutex_);
  if (pair_.MasterFd() < 0) return;
  const std::vector<uint8_t> heard = garbler_.Hear(bytes, rate, ProgramRate());
  try {
    pair_.Send(heard);
  } catch (const std::system_error&) {
    // The program does not read (its queue is full): the bytes are lost, as on a real line.
  }
}

// Called on the listener's thread, from within Camera::Receive.
void PtyTransport::GoAway() {
  std::lock_guard lock(mutex_);
  pair_.CloseMaster();
}

}  // namespace camera_sim
