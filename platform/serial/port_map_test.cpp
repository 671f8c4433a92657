/*
 * Checks how COM numbers map to device paths and which ports are listed, using the fixture's
 * temporary ports folder (Ports()) and default device folder (Dev()). The tests put links, plain
 * files, folders and pseudo-terminal pairs there, then check ResolveComPort, OpenComPort,
 * OpenDevicePath and EnumeratePorts: COMn names in any case, the ttyS<n-1> fallback, no fallback
 * past an entry that exists, and an unreadable ports folder that blocks every fallback.
 */
#include "platform/serial/port_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/serial/serial_device.h"
#include "testing/pty/pty_pair.h"
#include "testing/pty/temp_port_folders.h"

namespace serial {
namespace {

namespace fs = std::filesystem;

// Link puts a symlink named `name` in the ports folder; Touch makes a one-byte plain file, enough
// to exist and be no terminal.
class PortMap : public pty::TempPortFolders {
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
  // A relative target is only joined to the ports folder, not resolved, hence the expected Ports()
  // / "../adapters/seven".
  Link("COM7", "../adapters/seven");
  // Unlinked numbers fall back to ttyS<n-1>, e.g. COM13 to ttyS12; numbers outside 1..255 give an
  // empty path.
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
  // With "COM4" gone, try_emplace keeps the first remaining spelling in byte order.
  fs::remove(Ports() / "COM4");
  EXPECT_EQ(ResolveComPort(4), "/dev/mixed");  // "cOm4" sorts before "com4"
}

TEST_F(PortMap, AnEntryThatIsNoLinkStandsForItself) {
  Touch(Ports() / "COM2");
  EXPECT_EQ(ResolveComPort(2), Ports() / "COM2");
  OpenError error = OpenError::kNone;
  // The open reaches the file, which opens but fails isatty in Prepare.
  EXPECT_EQ(OpenComPort(2, &error), nullptr);
  EXPECT_EQ(error, OpenError::kNotATerminal);
}

TEST_F(PortMap, DanglingLinkFailsInsteadOfFallingBack) {
  // ttyS5 exists, so a fallback would succeed; the dangling COM6 link must stop it and fail with
  // ENOENT.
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
  // A folder named COM9 is skipped by MayBeADevice.
  fs::create_directory(Ports() / "COM9");
  pty::PtyPair ttyS2(Dev() / "ttyS2");
  // A plain file still counts: MayBeADevice leaves out only folders and the multiplexer.
  Touch(Dev() / "ttyS0");
  Touch(Dev() / "ttyS11");  // COM12 is the link
  // ttyS255 would be COM256, out of range; ttyS02 has a leading zero, ttyUSB0 the wrong prefix,
  // and TTYS7 fails the case-sensitive prefix.
  Touch(Dev() / "ttyS255");
  Touch(Dev() / "ttyS02");
  Touch(Dev() / "ttyUSB0");
  Touch(Dev() / "TTYS7");

  std::vector<std::pair<std::string, std::string>> listed;
  for (const PortEntry& entry : EnumeratePorts())
    listed.emplace_back(entry.deviceName, entry.portName);
  // The links to /dev/ttyUSB0 and /dev/ttyUSB1 are listed whether or not those exist, since a link
  // whose stat fails may be an unplugged device.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {(Ports() / "COM2").string(), "COM2"},   {(Ports() / "com5").string(), "COM5"},
      {(Ports() / "COM12").string(), "COM12"}, {(Dev() / "ttyS0").string(), "COM1"},
      {(Dev() / "ttyS2").string(), "COM3"},
  };
  EXPECT_EQ(listed, expected);
}

std::vector<std::pair<std::string, std::string>> Listed() {
  std::vector<std::pair<std::string, std::string>> listed;
  for (const PortEntry& entry : EnumeratePorts()) {
    listed.emplace_back(entry.deviceName, entry.portName);
  }
  return listed;
}

TEST_F(PortMap, OnlyTtySWithPlainDecimalDigitsIsADefaultPort) {
  // Signs, a space, a suffix or no digits at all make NumberAfter return nullopt; "ttyS" alone is
  // no longer than its prefix.
  for (const char* name : {"ttyS-0", "ttyS-00", "ttyS+0", "ttyS-1", "ttyS 0", "ttyS0x", "ttyS"}) {
    Touch(Dev() / name);
  }
  EXPECT_TRUE(Listed().empty());
  Touch(Dev() / "ttyS0");
  EXPECT_EQ(
      Listed(),
      (std::vector<std::pair<std::string, std::string>>{{(Dev() / "ttyS0").string(), "COM1"}}));
}

// COM6 falls back to a port that would open: an entry COM6 that is no port must fail instead.
TEST_F(PortMap, AnEntryThatIsNoPortFailsToOpenAndNeverFallsBack) {
  pty::PtyPair fallback(Dev() / "ttyS5");
  fs::create_directory(Dev() / "folder");
  // Each case makes an entry for COM6 that is no port; with ttyS5 ready to open, a failure shows
  // there was no fallback.
  const struct {
    const char* what;
    std::function<void()> make;
    OpenError error;
    bool listed;
  } cases[] = {
      {"a folder", [&] { fs::create_directory(Ports() / "COM6"); }, OpenError::kNotATerminal,
       false},
      {"a folder in lower case", [&] { fs::create_directory(Ports() / "com6"); },
       OpenError::kNotATerminal, false},
      {"a link to a folder", [&] { Link("COM6", Dev() / "folder"); }, OpenError::kNotATerminal,
       false},
      {"a link to nowhere", [&] { Link("COM6", "gone"); }, OpenError::kNoSuchDevice, true},
      {"a link to the multiplexer", [&] { Link("COM6", "/dev/ptmx"); }, OpenError::kNotATerminal,
       false},
  };
  // Only the link to nowhere is listed, since its stat fails; a folder fails to open with EISDIR
  // and the multiplexer is refused in Prepare, both as kNotATerminal.
  for (const auto& c : cases) {
    // The ports folder is emptied before each case so only one COM6 spelling is present.
    for (const auto& entry : fs::directory_iterator(Ports())) fs::remove_all(entry.path());
    c.make();
    OpenError error = OpenError::kNone;
    EXPECT_EQ(OpenComPort(6, &error), nullptr) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    const std::vector<std::pair<std::string, std::string>> expected =
        c.listed ? decltype(expected){{(Ports() / "COM6").string(), "COM6"}} : decltype(expected){};
    EXPECT_EQ(Listed(), expected) << c.what;
  }
  for (const auto& entry : fs::directory_iterator(Ports())) fs::remove_all(entry.path());
  EXPECT_NE(OpenComPort(6), nullptr) << "without the entry, COM6 is ttyS5";
}

TEST_F(PortMap, TheMultiplexerIsNoPort) {
  for (const char* path : {"/dev/ptmx", "/dev/pts/ptmx"}) {
    OpenError error = OpenError::kNone;
    EXPECT_EQ(OpenDevicePath(path, &error), nullptr) << path;
    EXPECT_EQ(error, OpenError::kNotATerminal) << path;
  }
  // The link is made in the ports folder, where "ttyS1" is no COM name, then moved into Dev().
  Link("ttyS1", "/dev/ptmx");
  fs::rename(Ports() / "ttyS1", Dev() / "ttyS1");
  // Listing follows the link to the multiplexer and drops it; opening COM2 reaches it through
  // ttyS1 and is refused.
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(OpenComPort(2), nullptr);
}

// A ports folder that cannot be read may hold a link for any number: no number falls back.
TEST_F(PortMap, UnreadablePortsFolderOpensNoDefaultPortAndListsNothing) {
  pty::PtyPair fallback(Dev() / "ttyS0");
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a plain file", [&] { Touch(Ports()); }},
      {"a link to itself", [&] { fs::create_symlink(Ports().filename(), Ports()); }},
      {"a link to nowhere", [&] { fs::create_symlink("nowhere", Ports()); }},
  };
  // symlink_status does not follow links, so even a dangling or looping link counts as existing;
  // iterating it fails, which gives nullopt.
  for (const auto& c : cases) {
    fs::remove_all(Ports());
    c.make();
    EXPECT_EQ(ResolveComPort(1), Ports() / "COM1") << c.what;
    EXPECT_EQ(OpenComPort(1), nullptr) << c.what;
    EXPECT_TRUE(Listed().empty()) << c.what;
  }
  // With no ports folder at all EntriesOf gives an empty list, so fallbacks work again.
  fs::remove_all(Ports());
  EXPECT_NE(OpenComPort(1), nullptr) << "without a ports folder, COM1 is ttyS0";
  EXPECT_EQ(
      Listed(),
      (std::vector<std::pair<std::string, std::string>>{{(Dev() / "ttyS0").string(), "COM1"}}));
}

TEST_F(PortMap, EmptyOrMissingFoldersListNothing) {
  EXPECT_TRUE(EnumeratePorts().empty());
  SetPortsFolder(Ports() / "missing");
  SetDefaultDeviceFolder(Dev() / "missing");
  EXPECT_TRUE(EnumeratePorts().empty());
  // A missing default folder still yields the fallback path; only its open would fail.
  EXPECT_EQ(ResolveComPort(1), Dev() / "missing" / "ttyS0");
}

TEST_F(PortMap, OpensThroughALinkOrTheTtySDefault) {
  // The lower-case com7 entry still serves COM7.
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
