/*
 * Tests opening, line setup and closing of the COM port, and writes through TPortExchange. Real
 * lines are pty pairs placed in the fixture's port folders. For faults, the camera simulator's
 * in-process port is installed as COM9 with chosen refused rates or write faults, and ToCamera
 * reads the bytes that reached the camera. Message boxes are recorded, so each test also checks
 * which error texts appeared and, for failed writes, when they appeared.
 */
#include "download_tool/com_port.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "download_tool/port_exchange.h"
#include "download_tool/test_support/bytes.h"
#include "download_tool/test_support/run_fixture.h"
#include "platform/serial/test_device_seam.h"
#include "platform/win32/comm.h"
#include "testing/camera_sim/in_process_port.h"
#include "testing/pty/pty_pair.h"

namespace download_test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The port number under which the in-process camera port is installed.
constexpr int kFakePort = 9;

class ComPortTest : public RunFixture {
 protected:
  void TearDown() override {
    // The base fixture's teardown runs before the in-process port is destroyed.
    RunFixture::TearDown();
    port.reset();
  }
  // The camera's in-process end of the line behind COM9.
  void InstallInProcessPort(camera_sim::DeviceFaults faults = {}) {
    port = std::make_unique<camera_sim::InProcessPort>(camera, faults);
    port->InstallAs(kFakePort);
  }
  Bytes ToCamera() const { return camera.WireBytes(camera_sim::Direction::kToCamera); }

  camera_sim::Camera camera;
  std::unique_ptr<camera_sim::InProcessPort> port;
};

TEST_F(ComPortTest, PortTwelveOpensAtTheChosenRateEightNoneOne) {
  pty::PtyPair far(Ports(), 12);
  ASSERT_TRUE(OpenPort(12, 38400));
  EXPECT_TRUE(ComPortOpened);
  const serial::TerminalLine line = far.SlaveLine();
  EXPECT_EQ(line.settings.baud, 38400);
  EXPECT_EQ(line.settings.dataBits, 8);
  EXPECT_EQ(line.settings.parity, serial::Parity::kNone);
  EXPECT_EQ(line.settings.stopBits, serial::StopBits::kOne);
  EXPECT_THAT(boxes.Texts(), IsEmpty());

  EXPECT_EQ(OpenComPort(run, 0), 0);
  EXPECT_FALSE(ComPortOpened);
  EXPECT_EQ(run.hComPort, win32::INVALID_HANDLE_VALUE);
  // Closed for real: another program can have it now.
  const win32::HANDLE other =
      win32::CreateFileA("\\\\.\\COM12", 0, 0, nullptr, win32::OPEN_EXISTING, 0, nullptr);
  // This open without sharing succeeds only if OpenComPort really released its handle.
  EXPECT_NE(other, win32::INVALID_HANDLE_VALUE);
  win32::CloseHandle(other);
}

TEST_F(ComPortTest, AHeldOrMissingPortCannotOpen) {
  pty::PtyPair far(Ports(), 4);
  // Held without sharing, COM4 refuses a second open; COM5 has no device at all.
  const win32::HANDLE holder =
      win32::CreateFileA("\\\\.\\COM4", 0, 0, nullptr, win32::OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, win32::INVALID_HANDLE_VALUE);
  EXPECT_FALSE(OpenPort(4, 9600));
  EXPECT_FALSE(OpenPort(5, 9600));
  win32::CloseHandle(holder);
  // Each failure shows its own box, titled "Error".
  EXPECT_THAT(boxes.Texts(), ElementsAre("Comport cannot open!!", "Comport cannot open!!"));
  EXPECT_EQ(boxes.Boxes()[0].title, "Error");
  EXPECT_FALSE(ComPortOpened);
  EXPECT_EQ(run.hComPort, win32::INVALID_HANDLE_VALUE);
}

TEST_F(ComPortTest, ARefusedRateAtOpeningClosesThePortAgain) {
  // The in-process port refuses 38400, so the open fails at the rate step.
  InstallInProcessPort({.refusedRates = {38400}});
  EXPECT_FALSE(OpenPort(kFakePort, 38400));
  EXPECT_THAT(boxes.Texts(), ElementsAre("Config Baudrate Error!!"));
  EXPECT_FALSE(ComPortOpened);
  EXPECT_EQ(run.hComPort, win32::INVALID_HANDLE_VALUE);
  // Closed again: the exclusive port opens at once.
  EXPECT_NE(port->Open(), nullptr);
}

// The program changes the rate, the data bits, the parity and the stop bits; the camera's line
// keeps the flow control its driver has.
TEST_F(ComPortTest, TheLineKeepsItsFlowControlThroughOpenAndBaudChange) {
  pty::PtyPair far(Ports(), 11);
  far.SetSlaveFlowControl(true);
  ASSERT_TRUE(OpenPort(11, 9600));
  ASSERT_EQ(SetComBaudRate(run, 115200), 0);
  const serial::TerminalLine line = far.SlaveLine();
  EXPECT_EQ(line.settings.baud, 115200);
  EXPECT_EQ(line.settings.dataBits, 8);
  EXPECT_EQ(line.settings.parity, serial::Parity::kNone);
  EXPECT_EQ(line.settings.stopBits, serial::StopBits::kOne);
  EXPECT_TRUE(line.raw);
  EXPECT_TRUE(line.hardwareFlow);
  EXPECT_TRUE(line.softwareFlow);
}

TEST_F(ComPortTest, ClosingWhenNothingIsOpenDoesNothing) {
  EXPECT_EQ(OpenComPort(run, 0), 0);
  // Any mode other than 1 closes; with nothing open, both calls return 0 and show no box.
  EXPECT_EQ(OpenComPort(run, 2), 0);
  EXPECT_FALSE(ComPortOpened);
  EXPECT_THAT(boxes.Texts(), IsEmpty());
}

TEST_F(ComPortTest, AnOpenThatFailsKeepsThePortAlreadyOpen) {
  pty::PtyPair far(Ports(), 6);
  ASSERT_TRUE(OpenPort(6, 9600));
  const win32::HANDLE open = run.hComPort;
  // COM6 is already held by this run's own handle, so the second open fails, and the first handle
  // and the flag stay.
  EXPECT_EQ(OpenComPort(run, 1), -1);
  EXPECT_EQ(run.hComPort, open);
  EXPECT_TRUE(ComPortOpened);
}

TEST_F(ComPortTest, ARefusedBaudChangeKeepsTheRate) {
  pty::PtyPair far(Ports(), 2);
  ASSERT_TRUE(OpenPort(2, 9600));
  EXPECT_EQ(SetComBaudRate(run, 115200), 0);
  EXPECT_EQ(far.SlaveLine().settings.baud, 115200);
  OpenComPort(run, 0);

  InstallInProcessPort({.refusedRates = {57600}});
  ASSERT_TRUE(OpenPort(kFakePort, 9600));
  // A refused rate gives -1, and the port still accepts another rate afterwards.
  EXPECT_EQ(SetComBaudRate(run, 57600), -1);
  EXPECT_EQ(SetComBaudRate(run, 19200), 0);
}

TEST_F(ComPortTest, AWriteThatTakesPartOfTheBytesGoesOnWithTheRest) {
  // With this write fault, ComWrite must keep writing until all four bytes are out.
  InstallInProcessPort({.refusedRates = {}, .shortWrite = 1});
  ASSERT_TRUE(OpenPort(kFakePort, 9600));
  const Bytes bytes = {0x88, 0x30, 0x01, 0xFF};
  {
    TPortExchange exchange(run);
    EXPECT_EQ(exchange.ComWrite(bytes.data(), 4), 4);
  }
  // The test waits until four bytes have reached the camera before comparing them.
  ASSERT_TRUE(WaitUntil([&] { return ToCamera().size() == 4; }));
  EXPECT_EQ(ToCamera(), bytes);
  EXPECT_THAT(boxes.Texts(), IsEmpty());
}

TEST_F(ComPortTest, AWriteThatStopsShortIsReportedOnceTheExchangeEnds) {
  InstallInProcessPort({.refusedRates = {}, .shortWrite = 1, .failedWrite = 2});
  ASSERT_TRUE(OpenPort(kFakePort, 115200));
  std::vector<bool> lockFreeAtBox;
  // The hook checks the text and records whether ExchangeLock is free when the box appears.
  gui::SetMessageBoxHook([&](const gui::MessageBoxRequest& box) {
    EXPECT_EQ(box.text, "Not Write Correctly !!");
    lockFreeAtBox.push_back(std::unique_lock(run.ExchangeLock, std::try_to_lock).owns_lock());
  });
  const uint8_t bytes[10] = {};
  {
    TPortExchange exchange(run);
    // With these faults only 5 of the 10 bytes go out, and no box appears while the exchange is
    // alive.
    EXPECT_EQ(exchange.ComWrite(bytes, 10), 5);
    EXPECT_THAT(lockFreeAtBox, IsEmpty());
  }
  // Exactly one box appears, shown after the exchange ended and with the lock already released.
  EXPECT_THAT(lockFreeAtBox, ElementsAre(true));
}

TEST_F(ComPortTest, AWriteToAVanishedDeviceEndsAtOnce) {
  auto far = std::make_unique<pty::PtyPair>(Ports(), 3);
  ASSERT_TRUE(OpenPort(3, 115200));
  // Destroying the pty pair removes the far end while the port stays open.
  far.reset();
  std::vector<uint8_t> bytes(4096, 0x55);
  const auto start = std::chrono::steady_clock::now();
  int written = 0;
  {
    TPortExchange exchange(run);
    written = exchange.ComWrite(bytes.data(), static_cast<int>(bytes.size()));
  }
  // The write gives up within 500 ms, short of the 4096 bytes, and reports it once.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  EXPECT_LT(written, static_cast<int>(bytes.size()));
  EXPECT_THAT(boxes.Texts(), ElementsAre("Not Write Correctly !!"));
}

}  // namespace
}  // namespace download_test
