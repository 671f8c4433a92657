/*
 * Checks the byte layout each packet builder produces, the 1-to-76 limit on SEND_DATA, and that
 * every builder empties the receive buffer.
 */
#include "download_tool/loader_packets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<uint8_t> Packet(const TLoaderPacket& packet, int length) {
  return {packet.begin(), packet.begin() + length};
}

class LoaderPacketsTest : public ::testing::Test {
 protected:
  TRunState run;
  // Zero-filled, so a builder that writes nothing leaves packet[0] at 0.
  TLoaderPacket packet{};
};

TEST_F(LoaderPacketsTest, FixedPacketsAreTheirByteStrings) {
  EXPECT_THAT(Packet(packet, BuildPingPacket(run, packet)), ElementsAre(0x03, 0x20, 0x20));
  EXPECT_THAT(Packet(packet, BuildGetStatusPacket(run, packet)),
              ElementsAre(0x03, 0x23, 0x23, 0xCC));
  EXPECT_THAT(Packet(packet, BuildResetPacket(run, packet)), ElementsAre(0x03, 0x25, 0x25));
}

TEST_F(LoaderPacketsTest, DownloadCarriesAddressAndSizeMostSignificantFirst) {
  // 1000 is 00 00 03 E8 in big-endian order. The checksum 0x21 + 0x10 + 0x03 + 0xE8 = 0x11C wraps
  // to 0x1C.
  EXPECT_THAT(Packet(packet, BuildDownloadPacket(run, packet, 0x1000, 1000)),
              ElementsAre(0x0B, 0x1C, 0x21, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x03, 0xE8));
  // The checksum wraps modulo 256.
  EXPECT_THAT(
      Packet(packet, BuildDownloadPacket(run, packet, 0x12345678, 0xA0B0C0D0)),
      ElementsAre(0x0B, (0x21 + 0x12 + 0x34 + 0x56 + 0x78 + 0xA0 + 0xB0 + 0xC0 + 0xD0) & 0xFF, 0x21,
                  0x12, 0x34, 0x56, 0x78, 0xA0, 0xB0, 0xC0, 0xD0));
}

TEST_F(LoaderPacketsTest, SendDataCarriesItsBytes) {
  const uint8_t data[] = {0x01, 0x02, 0x03};
  EXPECT_THAT(Packet(packet, BuildSendDataPacket(run, packet, data, 3)),
              ElementsAre(0x06, 0x2A, 0x24, 0x01, 0x02, 0x03));
}

TEST_F(LoaderPacketsTest, SendDataOfSeventySixBytesIsTheLongestPacket) {
  std::vector<uint8_t> data(76);
  // The data runs 0xC0, 0xC1 and on to 0x0B after the byte wraps, so the checksum wraps as well.
  std::iota(data.begin(), data.end(), uint8_t{0xC0});
  const int length = BuildSendDataPacket(run, packet, data.data(), 76);
  // 76 data bytes plus the size, checksum and command bytes make 79, which is 0x4F in the size
  // byte.
  ASSERT_EQ(length, 79);
  // accumulate sums in int, so the expected checksum is masked to 8 bits below.
  const int sum = std::accumulate(data.begin(), data.end(), 0x24);
  EXPECT_EQ(packet[0], 0x4F);
  EXPECT_EQ(packet[1], sum & 0xFF);
  EXPECT_EQ(packet[2], 0x24);
  EXPECT_THAT(std::vector<uint8_t>(packet.begin() + 3, packet.begin() + 79),
              ElementsAreArray(data));
}

TEST_F(LoaderPacketsTest, SendDataOutsideOneToSeventySixBuildsNothing) {
  std::vector<uint8_t> data(77, 0x11);
  EXPECT_EQ(BuildSendDataPacket(run, packet, data.data(), 0), 0);
  EXPECT_EQ(BuildSendDataPacket(run, packet, data.data(), 77), 0);
  EXPECT_EQ(BuildSendDataPacket(run, packet, data.data(), -1), 0);
  // None of the three rejected calls wrote to the packet.
  EXPECT_EQ(packet[0], 0x00);
}

TEST_F(LoaderPacketsTest, EveryBuilderEmptiesTheReceiveBuffer) {
  const uint8_t data[] = {0x55};
  const std::vector<std::function<int()>> builders = {
      [&] { return BuildPingPacket(run, packet); },
      [&] { return BuildDownloadPacket(run, packet, 0x1000, 1); },
      [&] { return BuildGetStatusPacket(run, packet); },
      [&] { return BuildSendDataPacket(run, packet, data, 1); },
      [&] { return BuildResetPacket(run, packet); },
  };
  for (const auto& build : builders) {
    // Fills the receive buffer with non-zero bytes and sets the count and write pointer to 5, so
    // clearing shows in all three.
    std::fill(std::begin(run.RxBuffer), std::end(run.RxBuffer), uint8_t{0xAB});
    run.RxCount = 5;
    run.RxWritePtr = run.RxBuffer + 5;
    build();
    EXPECT_EQ(run.RxCount, 0);
    EXPECT_EQ(run.RxWritePtr, run.RxBuffer);
    EXPECT_TRUE(std::all_of(std::begin(run.RxBuffer), std::end(run.RxBuffer),
                            [](uint8_t b) { return b == 0; }));
  }
}

}  // namespace
