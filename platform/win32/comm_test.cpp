/*
 * Tests the COM calls against pseudo-terminal pairs and fake devices. A PtyPair makes a COM number
 * exist with a far end the test can send and receive on; it checks that bytes, names and settings
 * reach the line. FakeDevice, installed as COM7 or under another name, lets a test force a refused
 * rate or a device that has gone away. The fixture removes the COM7 device after each test, so the
 * next test starts with none installed.
 */
#include "platform/win32/comm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/serial/test_device_seam.h"
#include "platform/win32/device_name_seam.h"
#include "testing/pty/pty_pair.h"
#include "testing/pty/temp_port_folders.h"

namespace win32 {
namespace {

using namespace std::chrono_literals;

// Opens with the only argument values CreateFileA serves: read-write, unshared, existing only, no
// flags.
HANDLE Open(const std::string& name) {
  return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                     nullptr);
}

// Bytes waiting as ClearCommError counts them, read with ReadFile, within two seconds.
std::vector<uint8_t> ReadWaiting(HANDLE port, std::size_t count) {
  std::vector<uint8_t> got;
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  // Stops after two seconds even when bytes are missing, so a lost byte fails the comparison
  // instead of hanging the test.
  while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
    COMSTAT status;
    // Starts at 7 so the check below proves that ClearCommError wrote 0.
    DWORD errors = 7;
    EXPECT_TRUE(ClearCommError(port, &errors, &status));
    EXPECT_EQ(errors, 0u);
    if (status.cbInQue > 0) {
      std::vector<uint8_t> chunk(status.cbInQue);
      DWORD read = 0;
      // Asks for exactly the waiting count, so a short read shows up in the next check.
      EXPECT_TRUE(ReadFile(port, chunk.data(), status.cbInQue, &read, nullptr));
      EXPECT_EQ(read, status.cbInQue);
      got.insert(got.end(), chunk.begin(), chunk.begin() + read);
    }
    std::this_thread::sleep_for(1ms);
  }
  return got;
}

// A device that refuses one rate and whose writes fail once it has gone away.
class FakeDevice : public serial::Device {
 public:
  // settings may be shared with the test, which then sees every accepted SetSettings. The default
  // record starts at 4800 baud.
  FakeDevice(int refusedRate, bool gone,
             std::shared_ptr<serial::LineSettings> settings =
                 std::make_shared<serial::LineSettings>(serial::LineSettings{4800}))
      : settings_(std::move(settings)), refusedRate_(refusedRate), gone_(gone) {}
  bool GetSettings(serial::LineSettings& out) override {
    out = *settings_;
    return true;
  }
  bool SetSettings(const serial::LineSettings& wanted) override {
    // A refused rate leaves *settings_ unchanged, so GetSettings still returns the old rate.
    if (wanted.baud == refusedRate_) return false;
    *settings_ = wanted;
    return true;
  }
  // When gone_ is set, every transfer reports -1, which the COM calls turn into FALSE.
  int BytesWaiting() override { return gone_ ? -1 : 0; }
  int Read(uint8_t*, int) override { return gone_ ? -1 : 0; }
  // A working write accepts all the bytes it is given.
  int Write(const uint8_t*, int count) override { return gone_ ? -1 : count; }
  void Flush(bool, bool) override {}

 private:
  std::shared_ptr<serial::LineSettings> settings_;
  int refusedRate_;
  bool gone_;
};

class Win32CommTest : public pty::TempPortFolders {
 protected:
  // Runs even after an ASSERT ends a test early, so COM7 never stays installed for the next test.
  void TearDown() override {
    serial::RemoveTestDevice(7);
    pty::TempPortFolders::TearDown();
  }
};

TEST_F(Win32CommTest, OpensTheComDeviceByNameAndMovesBytesBothWays) {
  pty::PtyPair far(Ports(), 12);
  const HANDLE port = Open("\\\\.\\COM12");
  ASSERT_NE(port, INVALID_HANDLE_VALUE);

  const uint8_t out[] = {0x81, 0x01, 0xFF};
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(port, out, 3, &written, nullptr));
  EXPECT_EQ(written, 3u);
  EXPECT_EQ(far.Receive(3, 2s), std::vector<uint8_t>(out, out + 3));

  const std::vector<uint8_t> in = {0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF};
  far.Send(in);
  // Polls through ReadWaiting because ReadFile never waits for bytes still in transit.
  EXPECT_EQ(ReadWaiting(port, in.size()), in);
  EXPECT_TRUE(CloseHandle(port));
}

TEST_F(Win32CommTest, OnlyExistingComDevicesOpen) {
  pty::PtyPair far(Ports(), 3);
  // Each name fails for one reason: no prefix, a leading zero, no digits, trailing text, not COM,
  // zero, above range, no such port, and a different prefix.
  for (const char* name : {"COM3", "\\\\.\\COM03", "\\\\.\\COM", "\\\\.\\COM3x", "\\\\.\\LPT3",
                           "\\\\.\\COM0", "\\\\.\\COM256", "\\\\.\\COM4", "\\\\?\\COM3"}) {
    EXPECT_EQ(Open(name), INVALID_HANDLE_VALUE) << name;
  }
  // Lower case still opens, since the COM letters match in either case.
  const HANDLE lower = Open("\\\\.\\com3");
  EXPECT_NE(lower, INVALID_HANDLE_VALUE);
  CloseHandle(lower);
}

TEST_F(Win32CommTest, OnlyAnUnsharedOpenOfAnExistingDeviceIsServed) {
  pty::PtyPair far(Ports(), 3);
  const DWORD access = GENERIC_READ | GENERIC_WRITE;
  // These raw values cover an open mode and a flag that comm.h does not name. Each call below
  // differs from Open in one argument.
  constexpr DWORD kCreateAlways = 2;
  constexpr DWORD kOverlapped = 0x40000000u;
  EXPECT_EQ(CreateFileA("\\\\.\\COM3", access, 1, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA("\\\\.\\COM3", access, 0, nullptr, kCreateAlways, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(CreateFileA("\\\\.\\COM3", access, 0, nullptr, OPEN_EXISTING, kOverlapped, nullptr),
            INVALID_HANDLE_VALUE);
}

TEST_F(Win32CommTest, ATestDeviceOpensUnderAnyName) {
  // This FakeDevice accepts every write, so the one byte goes out in full.
  InstallTestDeviceName("CNCA0", [] { return std::make_unique<FakeDevice>(0, false); });
  const HANDLE port = Open("\\\\.\\cnca0");
  EXPECT_NE(port, INVALID_HANDLE_VALUE);
  const uint8_t byte = 0x55;
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(port, &byte, 1, &written, nullptr));
  EXPECT_EQ(written, 1u);
  CloseHandle(port);
  EXPECT_EQ(Open("CNCA0"), INVALID_HANDLE_VALUE);
  RemoveTestDeviceName("CNCA0");
  // After removal the name falls through to the COM parse, which rejects it.
  EXPECT_EQ(Open("\\\\.\\CNCA0"), INVALID_HANDLE_VALUE);
}

TEST_F(Win32CommTest, AHeldPortDoesNotOpenAgain) {
  pty::PtyPair far(Ports(), 5);
  const HANDLE first = Open("\\\\.\\COM5");
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  // A second open of a held port fails until the first handle is closed.
  EXPECT_EQ(Open("\\\\.\\COM5"), INVALID_HANDLE_VALUE);
  CloseHandle(first);
  const HANDLE again = Open("\\\\.\\COM5");
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST_F(Win32CommTest, SettingsRecordReachesTheLine) {
  pty::PtyPair far(Ports(), 6);
  const HANDLE port = Open("\\\\.\\COM6");
  DCB settings;
  ASSERT_TRUE(GetCommState(port, &settings));
  settings.BaudRate = 115200;
  ASSERT_TRUE(SetCommState(port, &settings));
  // Checks the rate at the far end of the line, not only what GetCommState reads back.
  EXPECT_EQ(far.SlaveLine().settings.baud, 115200);
  DCB back;
  ASSERT_TRUE(GetCommState(port, &back));
  EXPECT_EQ(back.BaudRate, 115200u);
  // The other fields come back as the line already had them: 8 bits, no parity, one stop bit.
  EXPECT_EQ(back.ByteSize, 8);
  EXPECT_EQ(back.Parity, NOPARITY);
  EXPECT_EQ(back.StopBits, ONESTOPBIT);
  CloseHandle(port);
}

TEST_F(Win32CommTest, EveryFieldOfTheRecordIsPassedOn) {
  auto seen = std::make_shared<serial::LineSettings>();
  // seen is shared with the FakeDevice, so the test reads exactly what SetCommState passed on.
  serial::InstallTestDevice(7, [seen] { return std::make_unique<FakeDevice>(0, false, seen); });
  const HANDLE port = Open("\\\\.\\COM7");
  DCB settings;
  ASSERT_TRUE(GetCommState(port, &settings));
  settings.BaudRate = 31250;
  settings.ByteSize = 7;
  settings.Parity = MARKPARITY;
  settings.StopBits = TWOSTOPBITS;
  ASSERT_TRUE(SetCommState(port, &settings));
  EXPECT_EQ(seen->baud, 31250);
  EXPECT_EQ(seen->dataBits, 7);
  EXPECT_EQ(seen->parity, serial::Parity::kMark);
  EXPECT_EQ(seen->stopBits, serial::StopBits::kTwo);
  DCB back;
  ASSERT_TRUE(GetCommState(port, &back));
  EXPECT_EQ(back.Parity, MARKPARITY);
  EXPECT_EQ(back.StopBits, TWOSTOPBITS);

  // Unknown codes fail before the device is asked, so seen still holds 31250 afterwards.
  settings.Parity = 9;
  EXPECT_FALSE(SetCommState(port, &settings));
  settings.Parity = NOPARITY;
  settings.StopBits = 3;
  EXPECT_FALSE(SetCommState(port, &settings));
  EXPECT_EQ(seen->baud, 31250);
  CloseHandle(port);
}

TEST_F(Win32CommTest, ARefusedRateIsAFailedSettingsWrite) {
  // This device refuses 250000 baud and starts at 4800.
  serial::InstallTestDevice(7, [] { return std::make_unique<FakeDevice>(250000, false); });
  const HANDLE port = Open("\\\\.\\COM7");
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  DCB settings;
  ASSERT_TRUE(GetCommState(port, &settings));
  EXPECT_EQ(settings.BaudRate, 4800u);
  settings.BaudRate = 250000;
  EXPECT_FALSE(SetCommState(port, &settings));
  ASSERT_TRUE(GetCommState(port, &settings));
  EXPECT_EQ(settings.BaudRate, 4800u);
  CloseHandle(port);
}

TEST_F(Win32CommTest, AVanishedDeviceFailsEveryTransfer) {
  serial::InstallTestDevice(7, [] { return std::make_unique<FakeDevice>(0, true); });
  // The open still succeeds; only the transfers fail.
  const HANDLE port = Open("\\\\.\\COM7");
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  const uint8_t byte = 0x03;
  // Starts at 99 to prove that a failed WriteFile zeroes it.
  DWORD count = 99;
  EXPECT_FALSE(WriteFile(port, &byte, 1, &count, nullptr));
  EXPECT_EQ(count, 0u);
  uint8_t in;
  EXPECT_FALSE(ReadFile(port, &in, 1, &count, nullptr));
  EXPECT_FALSE(ClearCommError(port, nullptr, nullptr));
  CloseHandle(port);
}

TEST_F(Win32CommTest, AClosedHandleServesNothing) {
  pty::PtyPair far(Ports(), 8);
  const HANDLE port = Open("\\\\.\\COM8");
  // After the close the number maps to nothing, so a second close and every call on the handle
  // fail.
  ASSERT_TRUE(CloseHandle(port));
  EXPECT_FALSE(CloseHandle(port));
  DCB settings;
  EXPECT_FALSE(GetCommState(port, &settings));
  const uint8_t byte = 0;
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(port, &byte, 1, &written, nullptr));
  EXPECT_FALSE(WriteFile(INVALID_HANDLE_VALUE, &byte, 1, &written, nullptr));
  // The port is free again for the next open.
  const HANDLE again = Open("\\\\.\\COM8");
  // The close released the device, so the same port opens again.
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

}  // namespace
}  // namespace win32
