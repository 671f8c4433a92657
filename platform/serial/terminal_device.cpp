/*
 * Implements Device over a terminal node opened non-blocking. Open passes the descriptor to
 * Prepare, which refuses non-terminals and the multiplexer, takes an flock and TIOCEXCL, and makes
 * the line raw at its current rate; any failure closes the descriptor. Reads never wait; writes
 * loop and poll for room, bounded by a stall limit or a deadline. A failure that shows the device
 * gone sets gone_, after which BytesWaiting, Read and writes return -1 at once. Separate mutexes
 * let one writer, one reader and one settings change run together.
 */
#include "platform/serial/terminal_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/serial/pty_multiplexer.h"
#include "platform/serial/terminal_line.h"

namespace serial {
namespace {

// A write that makes no progress for this long ends with the count so far: a line held up by a
// stuck driver must not hang the caller.
constexpr auto kWriteStall = std::chrono::seconds(5);

// Only for an open that fails before Prepare: a missing node or path part and absent hardware read
// as kNoSuchDevice, EBUSY from another holder's TIOCEXCL as kInUse, a folder as kNotATerminal.
OpenError OpenFailure(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
      return OpenError::kNoSuchDevice;
    case EBUSY:
      return OpenError::kInUse;
    case EISDIR:
      return OpenError::kNotATerminal;
    default:
      return OpenError::kOther;
  }
}

OpenError MakeRawAtCurrentRate(int fd) {
  TerminalLine line;
  if (!ReadTerminalLine(fd, line)) return OpenError::kNotATerminal;
  LineSettings settings;
  // A line that reports no positive rate gets the LineSettings default of 9600.
  if (line.settings.baud > 0) settings.baud = line.settings.baud;
  return ApplyLineSettings(fd, settings) ? OpenError::kNone : OpenError::kOther;
}

// Takes the terminal exclusively and makes its line raw. The lock stops every other locking
// open, root's included; TIOCEXCL stops plain opens by other users.
OpenError Prepare(int fd) {
  struct stat info;
  if (!isatty(fd) || fstat(fd, &info) != 0 || IsPtyMultiplexer(info)) {
    return OpenError::kNotATerminal;
  }
  // LOCK_NB fails at once instead of waiting for the holder.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? OpenError::kInUse : OpenError::kOther;
  }
  if (ioctl(fd, TIOCEXCL) != 0) return OpenError::kOther;
  OpenError error = MakeRawAtCurrentRate(fd);
  // Only TIOCEXCL needs undoing here; the flock goes with the descriptor that Open closes.
  if (error != OpenError::kNone) ioctl(fd, TIOCNXCL);
  return error;
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::Open(const std::string& path, OpenError& error) {
  // O_NONBLOCK keeps the open from waiting on the line and keeps read and write from blocking;
  // O_NOCTTY keeps the node from becoming the process's controlling terminal.
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = OpenFailure(errno);
    return nullptr;
  }
  error = Prepare(fd);
  if (error != OpenError::kNone) {
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<TerminalDevice>(new TerminalDevice(fd));
}

TerminalDevice::~TerminalDevice() {
  // Exclusivity belongs to the terminal, not to this descriptor: give it back before closing.
  ioctl(fd_, TIOCNXCL);
  close(fd_);
}

int TerminalDevice::Failed() {
  gone_ = true;
  return -1;
}

bool TerminalDevice::GetSettings(LineSettings& out) {
  std::lock_guard lock(settingsMutex_);
  TerminalLine line;
  if (!ReadTerminalLine(fd_, line)) return false;
  out = line.settings;
  return true;
}

bool TerminalDevice::SetSettings(const LineSettings& settings) {
  std::lock_guard lock(settingsMutex_);
  return ApplyLineSettings(fd_, settings);
}

int TerminalDevice::BytesWaiting() {
  if (gone_) return -1;
  int waiting = 0;
  if (ioctl(fd_, FIONREAD, &waiting) != 0) return Failed();
  return waiting;
}

int TerminalDevice::Read(uint8_t* data, int count) {
  if (gone_) return -1;
  if (count <= 0) return 0;
  std::lock_guard lock(readMutex_);
  for (;;) {
    ssize_t got = read(fd_, data, static_cast<size_t>(count));
    if (got > 0) return static_cast<int>(got);
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN means nothing waits: 0, not a failure.
    if (got < 0 && errno == EAGAIN) return 0;
    return Failed();  // end of file on a terminal: it was hung up
  }
}

int TerminalDevice::Write(const uint8_t* data, int count) {
  return WriteLimited(data, count, kWriteStall, false);
}

int TerminalDevice::WriteWithin(const uint8_t* data, int count, std::chrono::milliseconds timeout) {
  return WriteLimited(data, count, timeout, true);
}

int TerminalDevice::WriteLimited(const uint8_t* data, int count, std::chrono::milliseconds limit,
                                 bool sinceCall) {
  if (gone_) return -1;
  if (count <= 0) return 0;
  std::lock_guard lock(writeMutex_);
  int written = 0;
  auto limitFrom = std::chrono::steady_clock::now();
  while (written < count) {
    ssize_t n = write(fd_, data + written, static_cast<size_t>(count - written));
    if (n > 0) {
      written += static_cast<int>(n);
      // In stall mode each bit of progress restarts the clock, so Write ends only after five
      // seconds without a byte; WriteWithin keeps the call's start.
      if (!sinceCall) limitFrom = std::chrono::steady_clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Zero or any error but EAGAIN ends the write; only the errors listed mark the device gone.
    if (n == 0 || errno != EAGAIN) {
      if (n < 0 && (errno == EIO || errno == EPIPE || errno == ENXIO || errno == ENODEV)) Failed();
      break;
    }
    auto left = limit - (std::chrono::steady_clock::now() - limitFrom);
    if (left <= std::chrono::steady_clock::duration::zero()) break;
    pollfd entry{fd_, POLLOUT, 0};
    int ready = poll(
        &entry, 1,
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count() + 1));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) {
      Failed();
      break;
    }
  }
  // No byte out gives -1, also when the limit passed before the first byte.
  return written > 0 ? written : -1;
}

void TerminalDevice::Flush(bool input, bool output) {
  if (input && output) {
    tcflush(fd_, TCIOFLUSH);
  } else if (input) {
    tcflush(fd_, TCIFLUSH);
  } else if (output) {
    tcflush(fd_, TCOFLUSH);
  }
}

}  // namespace serial
