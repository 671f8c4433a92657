/*
 * Checks that a factory installed for COM4 answers every open of that port in place of the linked
 * pty, that a null or empty factory fails the open, and that other ports keep using the port map.
 */
#include "platform/serial/test_device_seam.h"

#include <gtest/gtest.h>

#include "testing/pty/pty_pair.h"
#include "testing/pty/temp_port_folders.h"

namespace serial {
namespace {

// Keeps whatever settings it is given and starts at 4800 baud, so reading back 4800 shows the fake
// answered the open.
class FakeDevice : public Device {
 public:
  bool GetSettings(LineSettings& out) override {
    out = settings;
    return true;
  }
  bool SetSettings(const LineSettings& wanted) override {
    settings = wanted;
    return true;
  }
  int BytesWaiting() override { return 0; }
  int Read(uint8_t*, int) override { return 0; }
  int Write(const uint8_t*, int count) override { return count; }
  void Flush(bool, bool) override {}

  LineSettings settings{4800};
};

class TestDeviceSeam : public pty::TempPortFolders {
 protected:
  // Removes the factory before the folders go, so no test leaves COM4 served by a fake.
  void TearDown() override {
    RemoveTestDevice(4);
    pty::TempPortFolders::TearDown();
  }
};

TEST_F(TestDeviceSeam, AnInstalledFactoryServesEveryOpenBeforeThePortMap) {
  pty::PtyPair linked(Ports(), 4);
  int opens = 0;
  InstallTestDevice(4, [&] {
    ++opens;
    return std::make_unique<FakeDevice>();
  });
  for (int i = 0; i < 2; ++i) {
    OpenError error = OpenError::kOther;
    auto device = OpenComPort(4, &error);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(error, OpenError::kNone);
    LineSettings settings;
    ASSERT_TRUE(device->GetSettings(settings));
    EXPECT_EQ(settings.baud, 4800);  // the fake's, not the pty's
  }
  EXPECT_EQ(opens, 2);

  // Once the factory is removed, COM4 opens the pty again, so a rate set on it shows up in the
  // slave's line record.
  RemoveTestDevice(4);
  auto real = OpenComPort(4);
  ASSERT_NE(real, nullptr);
  ASSERT_TRUE(real->SetSettings({14400}));
  EXPECT_EQ(linked.SlaveLine().settings.baud, 14400);
}

TEST_F(TestDeviceSeam, AFactoryWithoutDeviceFailsTheOpen) {
  pty::PtyPair linked(Ports(), 4);
  // Both an empty function and one that returns null must fail the open with kOther.
  const DeviceFactory failing[] = {nullptr, [] { return std::unique_ptr<Device>(); }};
  for (const DeviceFactory& factory : failing) {
    InstallTestDevice(4, factory);
    OpenError error = OpenError::kNone;
    EXPECT_EQ(OpenComPort(4, &error), nullptr);
    EXPECT_EQ(error, OpenError::kOther);
  }
}

TEST_F(TestDeviceSeam, OtherPortsStillUseThePortMap) {
  InstallTestDevice(4, [] { return std::make_unique<FakeDevice>(); });
  OpenError error = OpenError::kNone;
  // COM5 has no factory and no linked pty, so it falls through to the port map.
  EXPECT_EQ(OpenComPort(5, &error), nullptr);
  EXPECT_EQ(error, OpenError::kNoSuchDevice);
}

}  // namespace
}  // namespace serial
