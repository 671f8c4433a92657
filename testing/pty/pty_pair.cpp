/*
 * Makes a pseudo-terminal pair with a nonblocking master and a slave keeper held open, so the
 * slave's line exists even while no program has opened it. It can optionally link the slave at
 * <ports>/COMn; the destructor removes that link only if it still points at this slave. Send waits
 * with poll when the master is full and throws after a five-second stall. Receive reads up to a
 * count within a timeout, and CloseMaster can run more than once.
 */
#include "testing/pty/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace pty {
namespace {

// Captures errno into the exception, so callers must not change errno between the failing call and
// Fail.
[[noreturn]] void Fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

int PollMaster(int fd, short events, std::chrono::milliseconds timeout) {
  pollfd entry{fd, events, 0};
  // Gives the revents, or 0 on timeout or poll error.
  return poll(&entry, 1, static_cast<int>(timeout.count())) > 0 ? entry.revents : 0;
}

// Sets both XON/XOFF and RTS/CTS flow control. Turning it off also clears IXANY.
bool SetFlow(int fd, bool on) {
  termios line{};
  if (tcgetattr(fd, &line) != 0) return false;
  if (on) {
    line.c_iflag |= IXON | IXOFF;
    line.c_cflag |= CRTSCTS;
  } else {
    line.c_iflag &= ~(IXON | IXOFF | IXANY);
    line.c_cflag &= ~CRTSCTS;
  }
  return tcsetattr(fd, TCSANOW, &line) == 0;
}

}  // namespace

PtyPair::PtyPair() {
  // Nonblocking, so Send and Receive wait with poll instead of blocking in write or read.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0) Fail("posix_openpt");
  char name[128];
  if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
      ptsname_r(master_, name, sizeof name) != 0) {
    close(master_);
    Fail("pty slave");
  }
  slavePath_ = name;
  slaveKeeper_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slaveKeeper_ < 0 || !SetFlow(master_, false) ||
      !serial::ApplyLineSettings(master_, serial::LineSettings{})) {
    // close may overwrite errno, so it is saved for Fail's message.
    int saved = errno;
    if (slaveKeeper_ >= 0) close(slaveKeeper_);
    close(master_);
    errno = saved;
    Fail("pty slave settings");
  }
}

PtyPair::PtyPair(const std::filesystem::path& link) : PtyPair() {
  std::error_code ignored;
  // create_symlink fails when the path exists, so any earlier link or file is removed first,
  // ignoring errors.
  std::filesystem::remove(link, ignored);
  std::filesystem::create_symlink(slavePath_, link);
  link_ = link;
}

PtyPair::PtyPair(const std::filesystem::path& portsFolder, int comNumber)
    : PtyPair(portsFolder / ("COM" + std::to_string(comNumber))) {}

PtyPair::~PtyPair() {
  if (!link_.empty()) {
    std::error_code error;
    // A link that now points elsewhere, for example at another pair's slave, is left in place.
    if (std::filesystem::read_symlink(link_, error) == slavePath_) {
      std::filesystem::remove(link_, error);
    }
  }
  close(slaveKeeper_);
  CloseMaster();
}

serial::TerminalLine PtyPair::SlaveLine() const {
  serial::TerminalLine line;
  if (!serial::ReadTerminalLine(master_, line)) Fail("TCGETS2 on pty master");
  return line;
}

void PtyPair::SetSlaveFlowControl(bool on) {
  if (!SetFlow(master_, on)) Fail("flow control of the pty slave");
}

void PtyPair::Send(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      // Throws after five seconds without room. PtyTransport catches this and drops the bytes.
      if (!(PollMaster(master_, POLLOUT, std::chrono::seconds(5)) & POLLOUT)) Fail("pty full");
    } else if (errno != EINTR) {
      Fail("write to pty master");
    }
  }
}

std::vector<uint8_t> PtyPair::Receive(std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<uint8_t> received;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (received.size() < count) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Polls for only the time left, and stops once the deadline has passed.
    if (left.count() < 0 || !(PollMaster(master_, POLLIN, left) & POLLIN)) break;
    uint8_t chunk[4096];
    // Reads no more than still wanted, so the result never exceeds count.
    ssize_t got = read(master_, chunk, std::min(sizeof chunk, count - received.size()));
    if (got > 0) received.insert(received.end(), chunk, chunk + got);
    if (got < 0 && errno != EAGAIN && errno != EINTR) break;
  }
  return received;
}

bool PtyPair::NothingWritten() {
  // True when not even one byte arrives within 250 ms.
  return Receive(1, std::chrono::milliseconds(250)).empty();
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) close(master_);
  // The -1 makes later calls, such as the destructor's after GoAway, skip the close.
  master_ = -1;
}

}  // namespace pty
