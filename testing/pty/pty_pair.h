// A pseudo-terminal pair for tests: the test holds the master side and plays the far end of the
// line; the code under test opens the slave by its path or through a link (e.g. ports/COM3).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/serial/terminal_line.h"

namespace pty {

class PtyPair {
 public:
  // A new pair; the slave is raw at 9600 8N1, without flow control. Throws std::system_error when
  // no pair can be made.
  PtyPair();
  // The same, plus a symbolic link at `link` to the slave (an existing file there is replaced).
  // The destructor removes the link if it still points to this slave.
  explicit PtyPair(const std::filesystem::path& link);
  // The same, with the link `portsFolder`/COM<comNumber>.
  PtyPair(const std::filesystem::path& portsFolder, int comNumber);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int MasterFd() const { return master_; }  // -1 once the master is closed
  const std::string& SlavePath() const { return slavePath_; }
  const std::filesystem::path& LinkPath() const { return link_; }  // empty without a link

  // The slave's line settings as its user set them, read from the master side. Throws
  // std::system_error when they cannot be read (e.g. after CloseMaster).
  serial::TerminalLine SlaveLine() const;

  // Switches both kinds of flow control (RTS/CTS, XON/XOFF) of the slave's line on or off, as
  // another user of the line may have left it. Throws std::system_error when that fails.
  void SetSlaveFlowControl(bool on);

  // Bytes for the slave's user to read. Throws std::system_error when they cannot all be written.
  void Send(std::span<const uint8_t> bytes);
  // What the slave's user wrote: waits until `count` bytes came or `timeout` passed.
  std::vector<uint8_t> Receive(std::size_t count, std::chrono::milliseconds timeout);
  // Whether the slave's user wrote nothing. A byte written to the slave reaches the master a
  // moment later, through the kernel's own worker: this waits for one as long as a busy machine
  // may take to pass it on, and ends early when one comes.
  bool NothingWritten();

  // The far end goes away: the slave's user sees a hang-up.
  void CloseMaster();

 private:
  int master_ = -1;
  // Held open for the pair's lifetime, so that the line record persists and the master does not
  // see a hang-up while the code under test has the slave closed.
  int slaveKeeper_ = -1;
  std::string slavePath_;
  std::filesystem::path link_;
};

}  // namespace pty
