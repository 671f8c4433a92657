#include "platform/serial/port_map.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/serial/serial_device.h"
#include "platform/serial/temp_port_folders.h"
#include "testing/pty/pty_pair.h"

namespace serial {
namespace {

namespace fs = std::filesystem;

class PortMap : public TempPortFolders {
 protected:
  void Link(const std::string& name, const fs::path& target) {
    fs::create_symlink(target, Ports() / name);
  }
  void Touch(const fs::path& path) { std::ofstream(path).put('x'); }
};

TEST_F(PortMap, ResolvesLinksInAnyCaseElseTheTtySDefault) {
  Link("COM3", "/dev/ttyUSB0");
  Link("com5", "/dev/ttyUSB1");
  Link("Com12", "/dev/ttyACM0");
  Link("COM03", "/dev/ttyUSB2");  // not a way to write COM3
  Link("COM300", "/dev/ttyUSB3");
  Link("COM7", "../adapters/seven");
  const struct {
    int number;
    fs::path expected;
  } cases[] = {
      {3, "/dev/ttyUSB0"},
      {5, "/dev/ttyUSB1"},
      {12, "/dev/ttyACM0"},
      {7, Ports() / "../adapters/seven"},
      {1, Dev() / "ttyS0"},
      {2, Dev() / "ttyS1"},
      {13, Dev() / "ttyS12"},
      {255, Dev() / "ttyS254"},
      {0, {}},
      {-3, {}},
      {256, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveComPort(c.number), c.expected) << "COM" << c.number;
  }
}

TEST_F(PortMap, UpperCaseNameWinsOverOtherSpellings) {
  Link("com4", "/dev/lower");
  Link("COM4", "/dev/upper");
  Link("cOm4", "/dev/mixed");
  EXPECT_EQ(ResolveComPort(4), "/dev/upper");
  fs::remove(Ports() / "COM4");
  EXPECT_EQ(ResolveComPort(4), "/dev/mixed");  // "cOm4" sorts before "com4"
}

TEST_F(PortMap, AnEntryThatIsNoLinkStandsForItself) {
  Touch(Ports() / "COM2");
  EXPECT_EQ(ResolveComPort(2), Ports() / "COM2");
  OpenError error = OpenError::kNone;
  EXPECT_EQ(OpenComPort(2, &error), nullptr);
  EXPECT_EQ(error, OpenError::kNotATerminal);
}

TEST_F(PortMap, DanglingLinkFailsInsteadOfFallingBack) {
  pty::PtyPair fallback(Dev() / "ttyS5");
  Link("COM6", Dev() / "gone");
  OpenError error = OpenError::kNone;
  EXPECT_EQ(OpenComPort(6, &error), nullptr);
  EXPECT_EQ(error, OpenError::kNoSuchDevice);
}

TEST_F(PortMap, EnumeratesLinksThenTtySNodesByNumber) {
  pty::PtyPair com12(Ports(), 12);
  Link("COM2", "/dev/ttyUSB0");
  Link("com5", "/dev/ttyUSB1");
  Link("COM0", "/dev/ttyUSB2");
  Link("COMx", "/dev/ttyUSB3");
  fs::create_directory(Ports() / "COM9");
  pty::PtyPair ttyS2(Dev() / "ttyS2");
  Touch(Dev() / "ttyS0");
  Touch(Dev() / "ttyS11");  // COM12 is the link
  Touch(Dev() / "ttyS255");
  Touch(Dev() / "ttyS02");
  Touch(Dev() / "ttyUSB0");
  Touch(Dev() / "TTYS7");

  std::vector<std::pair<std::string, std::string>> listed;
  for (const PortEntry& entry : EnumeratePorts())
    listed.emplace_back(entry.deviceName, entry.portName);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {(Ports() / "COM2").string(), "COM2"},   {(Ports() / "com5").string(), "COM5"},
      {(Ports() / "COM12").string(), "COM12"}, {(Dev() / "ttyS0").string(), "COM1"},
      {(Dev() / "ttyS2").string(), "COM3"},
  };
  EXPECT_EQ(listed, expected);
}

TEST_F(PortMap, EmptyOrMissingFoldersListNothing) {
  EXPECT_TRUE(EnumeratePorts().empty());
  SetPortsFolder(Ports() / "missing");
  SetDefaultDeviceFolder(Dev() / "missing");
  EXPECT_TRUE(EnumeratePorts().empty());
  EXPECT_EQ(ResolveComPort(1), Dev() / "missing" / "ttyS0");
}

TEST_F(PortMap, OpensThroughALinkOrTheTtySDefault) {
  pty::PtyPair linked(Ports() / "com7");
  pty::PtyPair byDefault(Dev() / "ttyS2");
  const struct {
    int number;
    pty::PtyPair& pair;
    int baud;
  } cases[] = {{7, linked, 115200}, {3, byDefault, 14400}};
  for (const auto& c : cases) {
    auto device = OpenComPort(c.number);
    ASSERT_NE(device, nullptr) << "COM" << c.number;
    ASSERT_TRUE(device->SetSettings({c.baud}));
    EXPECT_EQ(c.pair.SlaveLine().settings.baud, c.baud);
  }
}

TEST(ProgramDirectory, IsTheFolderOfTheRunningExecutable) {
  fs::path folder = ProgramDirectory();
  EXPECT_TRUE(folder.is_absolute());
  EXPECT_TRUE(fs::exists(folder / "serial_test"));
}

}  // namespace
}  // namespace serial
