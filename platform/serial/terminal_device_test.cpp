/*
 * Runs OpenDevicePath and the device it returns against the slave side of the fixture's
 * pseudo-terminal pair, whose master stands for the far end. The tests cover which paths fail and
 * with which OpenError, exclusivity against a second open, another program's flock and another
 * process, the line after opening and after SetSettings, transfer both ways, the watchable
 * descriptor, flushing, writes cut short by a hang-up, and concurrent use.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <numeric>
#include <thread>

#include "platform/serial/serial_device.h"
#include "testing/pty/pty_pair.h"
#include "testing/pty/temp_folder.h"

namespace serial {
namespace {

using namespace std::chrono_literals;

// Polls every millisecond until the deadline and tests once more after it, so a condition met just
// at the deadline still counts.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 2s) {
  for (auto deadline = std::chrono::steady_clock::now() + timeout;
       std::chrono::steady_clock::now() < deadline;) {
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return done();
}

std::vector<uint8_t> Pattern(std::size_t size) {
  std::vector<uint8_t> bytes(size);
  // Bytes 0, 7, 14, ...; the i / 251 term shifts the run so it does not repeat every 256 bytes: i
  // = 251 gives 1757 % 256 + 1 = 222.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

// Reads from the device until `count` bytes came or two seconds passed.
std::vector<uint8_t> ReadAll(Device& device, std::size_t count) {
  std::vector<uint8_t> got;
  WaitUntil([&] {
    uint8_t chunk[512];
    int n = device.Read(chunk, static_cast<int>(std::min(sizeof chunk, count - got.size())));
    if (n > 0) got.insert(got.end(), chunk, chunk + n);
    // -1 also ends the wait, so a gone device does not spin for two seconds.
    return got.size() >= count || n < 0;
  });
  return got;
}

// A plain open as another program makes it: no flock and no TIOCEXCL.
struct OtherOpen {
  explicit OtherOpen(const std::string& path)
      : fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {}
  ~OtherOpen() { close(fd); }
  int fd;
};

class TerminalDevice : public ::testing::Test {
 protected:
  std::unique_ptr<Device> OpenSlave() {
    OpenError error = OpenError::kOther;
    auto device = OpenDevicePath(pair_.SlavePath(), &error);
    // On success the error must be kNone; on failure the check compares the error with itself and
    // leaves the outcome to the caller.
    EXPECT_EQ(error, device ? OpenError::kNone : error);
    return device;
  }

  pty::PtyPair pair_;
};

TEST_F(TerminalDevice, OpensOnlyExistingTerminalNodes) {
  pty::TempFolder folder;
  std::ofstream(folder.Path() / "plain") << "not a terminal";
  const struct {
    std::string path;
    OpenError expected;
  } cases[] = {
      {(folder.Path() / "missing").string(), OpenError::kNoSuchDevice},
      {(folder.Path() / "missing" / "ttyS0").string(), OpenError::kNoSuchDevice},
      {(folder.Path() / "plain").string(), OpenError::kNotATerminal},
      {folder.Path().string(), OpenError::kNotATerminal},
      {"/dev/null", OpenError::kNotATerminal},
  };
  // A missing parent folder also gives ENOENT; the plain file opens but fails isatty; the folder
  // fails with EISDIR; /dev/null is a character device but no terminal.
  for (const auto& c : cases) {
    OpenError error = OpenError::kNone;
    EXPECT_EQ(OpenDevicePath(c.path, &error), nullptr) << c.path;
    EXPECT_EQ(error, c.expected) << c.path;
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

TEST_F(TerminalDevice, APortHeldByAnotherOpenFailsAsInUse) {
  auto first = OpenSlave();
  ASSERT_NE(first, nullptr);
  OpenError error = OpenError::kNone;
  // Either the open fails with EBUSY from the first device's TIOCEXCL or, where TIOCEXCL does not
  // stop the open, the flock fails; both read as kInUse.
  EXPECT_EQ(OpenDevicePath(pair_.SlavePath(), &error), nullptr);
  EXPECT_EQ(error, OpenError::kInUse);
  first.reset();
  // The destructor cleared TIOCEXCL and closing dropped the lock, so a new open succeeds.
  EXPECT_NE(OpenSlave(), nullptr);
}

TEST_F(TerminalDevice, APortLockedByAnotherProgramFailsAsInUse) {
  OtherOpen other(pair_.SlavePath());
  // The other descriptor was opened before any TIOCEXCL, so our open passes and only the flock
  // fails.
  ASSERT_EQ(flock(other.fd, LOCK_EX | LOCK_NB), 0);
  OpenError error = OpenError::kNone;
  EXPECT_EQ(OpenDevicePath(pair_.SlavePath(), &error), nullptr);
  EXPECT_EQ(error, OpenError::kInUse);
  // Unlocking is enough; the other descriptor may stay open since it set no exclusive flag.
  flock(other.fd, LOCK_UN);
  EXPECT_NE(OpenSlave(), nullptr);
}

TEST_F(TerminalDevice, APortHeldByAnotherProcessFailsAsInUse) {
  // held carries the child's open result to the parent; release keeps the child holding the device
  // until the parent closes its writing end.
  int held[2], release[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(held[0]);
    close(release[1]);
    auto device = OpenDevicePath(pair_.SlavePath());
    char state = device ? 'y' : 'n';
    if (write(held[1], &state, 1) != 1) _exit(2);
    if (read(release[0], &state, 1) < 0) _exit(2);  // until the parent closes its end
    device.reset();
    _exit(0);
  }
  // The child is released and reaped before anything is asserted.
  close(held[1]);
  close(release[0]);
  char state = 0;
  bool childHolds = read(held[0], &state, 1) == 1 && state == 'y';
  OpenError error = OpenError::kNone;
  bool secondOpened = OpenDevicePath(pair_.SlavePath(), &error) != nullptr;
  // End of file on release lets the child drop the device and exit.
  close(release[1]);
  close(held[0]);
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(childHolds);
  EXPECT_FALSE(secondOpened);
  EXPECT_EQ(error, OpenError::kInUse);
  EXPECT_EQ(status, 0);
  EXPECT_NE(OpenSlave(), nullptr);
}

TEST_F(TerminalDevice, HoldsTheTerminalExclusiveUntilClosed) {
  // Opened before the device sets TIOCEXCL, so this descriptor is there to read the flag.
  OtherOpen observer(pair_.SlavePath());
  int exclusive = -1;
  {
    auto device = OpenSlave();
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(ioctl(observer.fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
  }
  ASSERT_EQ(ioctl(observer.fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
}

// What the previous user of the line left: a cooked line with both kinds of flow control.
void CookLine(const std::string& path) {
  // The settings stay on the line after this descriptor closes, and the caller's later checks rely
  // on that.
  OtherOpen previousUser(path);
  termios cooked{};
  ASSERT_EQ(tcgetattr(previousUser.fd, &cooked), 0);
  cooked.c_lflag |= ICANON | ECHO | ISIG;
  cooked.c_iflag |= ICRNL | IXON | IXOFF;
  cooked.c_oflag |= OPOST | ONLCR;
  cooked.c_cflag |= CRTSCTS | CSTOPB;
  cooked.c_cflag &= ~CLOCAL;
  cfsetspeed(&cooked, B19200);
  ASSERT_EQ(tcsetattr(previousUser.fd, TCSANOW, &cooked), 0);
}

TEST_F(TerminalDevice, OpeningMakesTheLineRawEightNoneOneAtItsRateAndKeepsItsFlowControl) {
  CookLine(pair_.SlavePath());
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  TerminalLine line = pair_.SlaveLine();
  // The rate set by CookLine survives; the stop bits are back to one and both kinds of flow
  // control stay on.
  EXPECT_EQ(line.settings.baud, 19200);
  EXPECT_EQ(line.settings.dataBits, 8);
  EXPECT_EQ(line.settings.parity, Parity::kNone);
  EXPECT_EQ(line.settings.stopBits, StopBits::kOne);
  EXPECT_TRUE(line.raw);
  EXPECT_TRUE(line.receiverOn);
  EXPECT_TRUE(line.ignoresModemLines);
  EXPECT_TRUE(line.hardwareFlow);
  EXPECT_TRUE(line.softwareFlow);
}

TEST_F(TerminalDevice, ASettingsWriteKeepsTheFlowControlTheDriverHas) {
  // The pair's line has none at first; then the previous user leaves both kinds on.
  for (const bool flow : {false, true}) {
    if (flow) CookLine(pair_.SlavePath());
    auto device = OpenSlave();
    ASSERT_NE(device, nullptr);
    // Only the rate is given; the other fields take their 8N1 defaults.
    ASSERT_TRUE(device->SetSettings({115200}));
    const TerminalLine line = pair_.SlaveLine();
    EXPECT_EQ(line.settings.baud, 115200);
    EXPECT_TRUE(line.raw);
    EXPECT_EQ(line.hardwareFlow, flow);
    EXPECT_EQ(line.softwareFlow, flow);
  }
}

TEST_F(TerminalDevice, TheRateSetIsWhatTheFarEndSees) {
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  // The list includes rates such as 14400 and 250000 that have no Bnnn constant in termios.
  for (int baud : {115200, 14400, 9600, 38400, 250000, 921600, 1200}) {
    ASSERT_TRUE(device->SetSettings({baud})) << baud;
    EXPECT_EQ(pair_.SlaveLine().settings.baud, baud);
    LineSettings read;
    ASSERT_TRUE(device->GetSettings(read));
    EXPECT_EQ(read.baud, baud);
    EXPECT_EQ(read.dataBits, 8);
    EXPECT_EQ(read.parity, Parity::kNone);
    EXPECT_EQ(read.stopBits, StopBits::kOne);
  }
}

TEST_F(TerminalDevice, ARefusedSettingLeavesTheLineAsItWas) {
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  // Two stop bits and 14400 first, so a refused write can be seen to change neither.
  ASSERT_TRUE(device->SetSettings({14400, 8, Parity::kNone, StopBits::kTwo}));
  // A zero or negative rate, nine or four data bits, and one and a half stop bits must all be
  // refused.
  const LineSettings refused[] = {
      {0}, {-9600}, {9600, 9}, {9600, 4}, {9600, 8, Parity::kNone, StopBits::kOneAndHalf},
  };
  for (const LineSettings& settings : refused) {
    EXPECT_FALSE(device->SetSettings(settings)) << settings.baud << " " << settings.dataBits;
    TerminalLine line = pair_.SlaveLine();
    EXPECT_EQ(line.settings.baud, 14400);
    EXPECT_EQ(line.settings.stopBits, StopBits::kTwo);
  }
}

// Some kernels keep a pseudo-terminal at eight data bits without parity: whatever the driver
// does, the answer must match the line.
TEST_F(TerminalDevice, ASettingIsReportedTakenOnlyWhenTheLineHasIt) {
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  const LineSettings asked[] = {{57600, 7, Parity::kEven, StopBits::kOne},
                                {57600, 8, Parity::kOdd, StopBits::kOne},
                                {57600, 8, Parity::kMark, StopBits::kTwo},
                                {57600, 5, Parity::kNone, StopBits::kOneAndHalf}};
  for (const LineSettings& settings : asked) {
    // Back to 9600 8N1 before each try, so a refused setting is checked against
    // LineSettings{9600}.
    ASSERT_TRUE(device->SetSettings({9600}));
    bool taken = device->SetSettings(settings);
    LineSettings line = pair_.SlaveLine().settings;
    // Whatever the driver does, the line must hold either all four values asked or the baseline.
    LineSettings expected = taken ? settings : LineSettings{9600};
    EXPECT_EQ(line.baud, expected.baud) << settings.dataBits;
    EXPECT_EQ(line.dataBits, expected.dataBits);
    EXPECT_EQ(line.parity, expected.parity);
    EXPECT_EQ(line.stopBits, expected.stopBits);
  }
}

TEST_F(TerminalDevice, BytesPassBothWaysAndWaitingBytesAreCounted) {
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  uint8_t buffer[16];
  EXPECT_EQ(device->BytesWaiting(), 0);
  // An empty queue gives 0 from both calls, not the -1 of a failed device.
  EXPECT_EQ(device->Read(buffer, sizeof buffer), 0);

  const std::vector<uint8_t> reply = {0x90, 0x50, 0xFF, 0x0D, 0x0A};
  pair_.Send(reply);
  ASSERT_TRUE(WaitUntil([&] { return device->BytesWaiting() == 5; }));
  // A short read leaves the rest counted: 5 - 3 = 2.
  ASSERT_EQ(device->Read(buffer, 3), 3);
  EXPECT_EQ(device->BytesWaiting(), 2);
  ASSERT_EQ(device->Read(buffer + 3, sizeof buffer - 3), 2);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 5), reply);
  EXPECT_EQ(device->BytesWaiting(), 0);

  const std::vector<uint8_t> command = {0x81, 0x01, 0x04, 0x00, 0x02, 0xFF, 0x0A, 0x0D, 0x11};
  EXPECT_EQ(device->Write(command.data(), static_cast<int>(command.size())), 9);
  EXPECT_EQ(pair_.Receive(command.size(), 2s), command);
}

// An event loop watching the descriptor wakes for arrivals and for the far end going away.
TEST_F(TerminalDevice, TheWatchableDescriptorIsReadableOnArrivalAndOnHangUp) {
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  auto poll = [&](int timeoutMs) {
    pollfd entry{device->WatchableFd(), POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) == 1 ? entry.revents : 0;
  };
  EXPECT_EQ(poll(0), 0);
  pair_.Send(std::vector<uint8_t>{0x90, 0x41, 0xFF});
  EXPECT_NE(poll(2000) & POLLIN, 0);
  ReadAll(*device, 3);
  EXPECT_EQ(poll(0), 0);
  pair_.CloseMaster();
  // Closing the master hangs up the slave's line, which poll reports as POLLHUP.
  EXPECT_NE(poll(2000) & POLLHUP, 0);
}

TEST_F(TerminalDevice, FlushingInputDropsWaitingBytesOnly) {
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  const std::vector<uint8_t> stale = {1, 2, 3, 4};
  // The first pass flushes output only and the four bytes stay; the second flushes input and they
  // go.
  for (bool input : {false, true}) {
    pair_.Send(stale);
    ASSERT_TRUE(WaitUntil([&] { return device->BytesWaiting() >= 4; }));
    device->Flush(input, !input);
    EXPECT_EQ(device->BytesWaiting(), input ? 0 : 4) << input;
    if (!input) ReadAll(*device, 4);
  }
  pair_.Send(stale);
  EXPECT_EQ(ReadAll(*device, 4), stale);
}

TEST_F(TerminalDevice, AWriteEndsWithTheCountSoFarWhenTheFarEndGoesAway) {
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  const std::vector<uint8_t> image = Pattern(4 << 20);  // far more than the pty buffers
  int written = 0;
  std::thread writer(
      [&] { written = device->Write(image.data(), static_cast<int>(image.size())); });
  // Once the far end has seen bytes the write is under way; the far end then stops reading.
  EXPECT_FALSE(pair_.Receive(1, 5s).empty());
  // The blocked write then sees an error or a hang-up, marks the device gone and returns the count
  // so far.
  pair_.CloseMaster();
  writer.join();
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int>(image.size()));

  uint8_t byte = 0;
  // Once the device is gone, each of these calls returns -1 without touching the descriptor.
  EXPECT_EQ(device->Write(&byte, 1), -1);
  EXPECT_EQ(device->BytesWaiting(), -1);
  EXPECT_EQ(device->Read(&byte, 1), -1);
}

TEST_F(TerminalDevice, AWriteToAVanishedDeviceEndsAtOnce) {
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  pair_.CloseMaster();
  const std::vector<uint8_t> packet = Pattern(160);
  // Nothing goes out, so the result is -1 rather than 0.
  EXPECT_EQ(device->Write(packet.data(), static_cast<int>(packet.size())), -1);
  EXPECT_EQ(device->BytesWaiting(), -1);
}

// One thread writes, one reads, one changes the rate, as the download and receive workers and
// the window's thread do.
TEST_F(TerminalDevice, WritingReadingAndReconfiguringAtOnce) {
  auto device = OpenSlave();
  ASSERT_NE(device, nullptr);
  const std::vector<uint8_t> outbound = Pattern(200000);
  std::vector<uint8_t> inbound = Pattern(150000);
  std::reverse(inbound.begin(), inbound.end());

  std::vector<uint8_t> farEndGot;
  std::thread farEnd([&] {
    // The far end sends and receives at once; doing one before the other could stall with the
    // buffers of both directions full.
    std::thread sender([&] { pair_.Send(inbound); });
    farEndGot = pair_.Receive(outbound.size(), 20s);
    sender.join();
  });
  int written = 0;
  std::thread writer([&] {
    for (std::size_t at = 0; at < outbound.size(); at += 1000) {
      // 200 writes of 1000 bytes; each result is summed, so a short write shows in the total.
      written += device->Write(outbound.data() + at, 1000);
    }
  });
  std::vector<uint8_t> deviceGot;
  std::thread reader([&] {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    while (deviceGot.size() < inbound.size() && std::chrono::steady_clock::now() < deadline) {
      int waiting = device->BytesWaiting();
      if (waiting > 0) {
        std::vector<uint8_t> chunk(static_cast<std::size_t>(waiting));
        int n = device->Read(chunk.data(), waiting);
        deviceGot.insert(deviceGot.end(), chunk.begin(), chunk.begin() + std::max(n, 0));
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
  });
  int changes = 0;
  // Alternates 14400 and 115200 while bytes flow; the bool results are summed to count successes.
  for (int i = 0; i < 200; ++i) changes += device->SetSettings({i % 2 ? 115200 : 14400});

  writer.join();
  reader.join();
  farEnd.join();
  // Every change was accepted, and no byte was lost, added or reordered in either direction.
  EXPECT_EQ(changes, 200);
  EXPECT_EQ(written, static_cast<int>(outbound.size()));
  EXPECT_EQ(farEndGot, outbound);
  EXPECT_EQ(deviceGot, inbound);
}

}  // namespace
}  // namespace serial
