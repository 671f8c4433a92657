/*
 * Tests for PtyPair. Each case makes a pair and opens the slave as the code under test would,
 * through SlaveFd. It then checks from the master side what the slave's user set, read or wrote,
 * and what happens when the link or the master goes away.
 */
#include "testing/pty/pty_pair.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "testing/pty/temp_folder.h"

namespace pty {
namespace {

using namespace std::chrono_literals;

// Opens the slave non-blocking, so a read with nothing waiting fails at once instead of hanging
// the test. O_NOCTTY keeps the test process from gaining the slave as its controlling terminal. fd
// is -1 when the open fails, and the destructor closes only a valid descriptor.
struct SlaveFd {
  explicit SlaveFd(const std::filesystem::path& path)
      : fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
  ~SlaveFd() {
    if (fd >= 0) close(fd);
  }
  int fd;
};

TEST(PtyPair, SlaveStartsRawAt9600EightNoneOne) {
  PtyPair pair;
  SlaveFd slave(pair.SlavePath());
  ASSERT_GE(slave.fd, 0);
  EXPECT_TRUE(isatty(slave.fd));
  serial::TerminalLine line = pair.SlaveLine();
  EXPECT_EQ(line.settings.baud, 9600);
  EXPECT_EQ(line.settings.dataBits, 8);
  EXPECT_EQ(line.settings.parity, serial::Parity::kNone);
  EXPECT_EQ(line.settings.stopBits, serial::StopBits::kOne);
  EXPECT_TRUE(line.raw);
  EXPECT_TRUE(line.receiverOn);
  EXPECT_TRUE(line.ignoresModemLines);
  EXPECT_FALSE(line.hardwareFlow);
  EXPECT_FALSE(line.softwareFlow);
}

TEST(PtyPair, MasterSeesWhatTheSlavesUserSets) {
  PtyPair pair;
  SlaveFd slave(pair.SlavePath());
  // The settings are applied from the slave side, and SlaveLine must report them back when read
  // through the master.
  ASSERT_TRUE(serial::ApplyLineSettings(slave.fd,
                                        {14400, 8, serial::Parity::kNone, serial::StopBits::kTwo}));
  serial::TerminalLine line = pair.SlaveLine();
  EXPECT_EQ(line.settings.baud, 14400);
  EXPECT_EQ(line.settings.stopBits, serial::StopBits::kTwo);
}

TEST(PtyPair, BytesPassBothWaysUnchanged) {
  PtyPair pair;
  SlaveFd slave(pair.SlavePath());
  // CR, LF, 0x03 and the XON/XOFF bytes 0x11 and 0x13 would be translated, acted on or swallowed
  // by a cooked line or by software flow control. Getting them back unchanged shows the line is
  // raw.
  const std::vector<uint8_t> toSlave = {0x81, 0x01, 0x0D, 0x0A, 0x03, 0x11, 0x13, 0xFF};
  pair.Send(toSlave);
  std::vector<uint8_t> got(toSlave.size());
  // Asking for zero bytes with no wait returns at once and empty.
  ASSERT_EQ(pair.Receive(0, 0ms).size(), 0u);
  // The slave is non-blocking, so reads are retried every 1 ms for up to 2 s until all eight bytes
  // come in one read.
  for (auto deadline = std::chrono::steady_clock::now() + 2s;
       std::chrono::steady_clock::now() < deadline;) {
    ssize_t n = read(slave.fd, got.data(), got.size());
    if (n == static_cast<ssize_t>(got.size())) break;
    usleep(1000);
  }
  EXPECT_EQ(got, toSlave);
  const std::vector<uint8_t> fromSlave = {0x90, 0x50, 0x0A, 0x0D, 0x00, 0xFF};
  ASSERT_EQ(write(slave.fd, fromSlave.data(), fromSlave.size()),
            static_cast<ssize_t>(fromSlave.size()));
  // Receive waits up to 2 s until all six bytes have reached the master.
  EXPECT_EQ(pair.Receive(fromSlave.size(), 2s), fromSlave);
}

TEST(PtyPair, LinkPointsToTheSlaveAndGoesWithThePair) {
  TempFolder folder;
  std::filesystem::path link;
  {
    // The folder and COM number 3 give the link folder/COM3.
    PtyPair pair(folder.Path(), 3);
    link = folder.Path() / "COM3";
    EXPECT_EQ(pair.LinkPath(), link);
    EXPECT_EQ(std::filesystem::read_symlink(link), pair.SlavePath());
    SlaveFd slave(link);
    EXPECT_TRUE(isatty(slave.fd));
  }
  // symlink_status looks at the link itself. Following it would report the link gone even if it
  // were still there, because the slave it points to has gone with the pair.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(PtyPair, ClosingTheMasterHangsUpTheSlave) {
  PtyPair pair;
  SlaveFd slave(pair.SlavePath());
  pair.CloseMaster();
  EXPECT_EQ(pair.MasterFd(), -1);
  const uint8_t byte = 0x55;
  // With the master closed, the slave's user sees a hang-up: the write fails with EIO.
  EXPECT_EQ(write(slave.fd, &byte, 1), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_THROW(pair.SlaveLine(), std::system_error);
}

}  // namespace
}  // namespace pty
