/*
 * Tests TRegistry's serial port key in two ways: against a port map built from files in a
 * temporary folder, and through the test seam. SetUp points the map's ports and device folders at
 * that folder, and TearDown deletes it. The tests check that value names and data follow the map's
 * order, and that an unknown name reads as an empty string. They also check that closing empties
 * the key, that the key name ignores case and a leading backslash, and that no other key or hive
 * opens.
 */
#include "platform/vcl/registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/serial/port_map.h"
#include "platform/vcl/registry_test_seam.h"

namespace vcl {
namespace {

namespace fs = std::filesystem;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps this folder apart from that of another test process running at the same
    // time.
    root_ = fs::temp_directory_path() / ("orvo_registry_" + std::to_string(getpid()));
    fs::create_directories(root_ / "ports");
    fs::create_directories(root_ / "dev");
    // Empty files named like devices fill the device folder.
    std::ofstream(root_ / "dev" / "ttyS0");
    std::ofstream(root_ / "dev" / "ttyS1");
    std::ofstream(root_ / "dev" / "ttyUSB0");
    // The ports folder holds one link, COM10, that names a device file.
    fs::create_symlink(root_ / "dev" / "ttyUSB0", root_ / "ports" / "COM10");
    serial::SetPortsFolder(root_ / "ports");
    serial::SetDefaultDeviceFolder(root_ / "dev");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(RegistryTest, SerialCommKeyListsEveryPortOfThePortMap) {
  const std::vector<serial::PortEntry> ports = serial::EnumeratePorts();
  ASSERT_FALSE(ports.empty());

  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\HARDWARE\\DEVICEMAP\\SERIALCOMM"));
  TStringList names;
  // This leftover entry checks that GetValueNames clears the list before filling it.
  names.Add("left over");
  registry.GetValueNames(&names);
  ASSERT_EQ(names.Count(), static_cast<int>(ports.size()));
  for (int i = 0; i < names.Count(); ++i) {
    EXPECT_EQ(names[i], ports[i].deviceName);
    EXPECT_EQ(registry.ReadString(names[i]), ports[i].portName);
  }
  // A name the key does not hold reads as an empty string, not as an error.
  EXPECT_EQ(registry.ReadString("\\Device\\NoSuchPort"), "");
  registry.CloseKey();
  registry.GetValueNames(&names);
  EXPECT_EQ(names.Count(), 0);
}

TEST_F(RegistryTest, ATestMayPutAnyValuesUnderTheKey) {
  // The name "B" comes before "A" and the data "CO" is short; both come back exactly as given, so
  // the seam's pairs are neither sorted nor checked.
  SetSerialCommValues([] {
    return std::vector<std::pair<std::string, std::string>>{{"\\Device\\B", "COM0"},
                                                            {"\\Device\\A", "CO"}};
  });
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\HARDWARE\\DEVICEMAP\\SERIALCOMM"));
  TStringList names;
  registry.GetValueNames(&names);
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[0], "\\Device\\B");
  EXPECT_EQ(registry.ReadString(names[0]), "COM0");
  EXPECT_EQ(registry.ReadString(names[1]), "CO");

  // An empty function brings back the port map, and reopening the same TRegistry object reads the
  // values afresh.
  SetSerialCommValues(nullptr);
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\HARDWARE\\DEVICEMAP\\SERIALCOMM"));
  registry.GetValueNames(&names);
  EXPECT_EQ(names.Count(), static_cast<int>(serial::EnumeratePorts().size()));
}

TEST_F(RegistryTest, KeyNameIgnoresCaseAndTheLeadingBackslash) {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_TRUE(registry.OpenKeyReadOnly("hardware\\devicemap\\serialcomm"));
}

TEST_F(RegistryTest, NoOtherKeyExists) {
  TRegistry registry;
  // RootKey starts as HKEY_CURRENT_USER, so the right path under the wrong hive is refused.
  EXPECT_FALSE(registry.OpenKeyReadOnly("\\HARDWARE\\DEVICEMAP\\SERIALCOMM"));  // wrong hive
  registry.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_FALSE(registry.OpenKeyReadOnly("\\HARDWARE\\DEVICEMAP"));
  EXPECT_FALSE(registry.OpenKeyReadOnly("\\SOFTWARE\\Orvo"));
  TStringList names;
  // The failed openings leave no values from earlier.
  registry.GetValueNames(&names);
  EXPECT_EQ(names.Count(), 0);
}

}  // namespace
}  // namespace vcl
