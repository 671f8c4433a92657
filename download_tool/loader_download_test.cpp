/*
 * Drives LoaderDownload and the loader-entry functions against a simulated camera. It checks the
 * exact bytes sent to the camera, the results, the message boxes and, for the camera module, the
 * flash contents. Faults injected into the simulation make the loader NAK, stay silent or report a
 * chosen status. The NAK and silence faults count packets from 1, with PING first. The resync
 * tests use a wire fixture instead, whose far end is read directly or scripted.
 */
#include "download_tool/loader_download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "download_tool/loader_entry.h"
#include "download_tool/loader_waits.h"
#include "download_tool/rx_buffer.h"
#include "download_tool/test_support/baud_server.h"
#include "download_tool/test_support/loader_wire.h"
#include "download_tool/test_support/pause_recorder.h"
#include "download_tool/test_support/scripted_far_end.h"
#include "download_tool/test_support/sim_fixture.h"
#include "download_tool/test_support/wire_fixture.h"
#include "testing/camera_sim/faults.h"

namespace download_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LoaderDownloadTest : public SimFixture {
 protected:
  // Starts the simulation at 115200 with the camera-module loader already running, so the first
  // PING can be answered.
  camera_sim::Camera& StartCmLoader() {
    camera_sim::CameraConfig config = Config115200();
    config.cmLoaderRunning = true;
    return StartCamera(config);
  }
  // TotalBytes is set to the image's size, so the image's share is 100 percent.
  int Load(const Bytes& image, int phase = 1) {
    run.TotalBytes = static_cast<int>(image.size());
    return LoaderDownload(run, phase, image.data(), static_cast<int>(image.size()));
  }
};

TEST_F(LoaderDownloadTest, AThousandByteImageGoesInFourteenPackets) {
  StartCmLoader();
  const Bytes image = Image(1000);
  const auto start = Clock::now();
  EXPECT_EQ(Load(image), 0);
  EXPECT_GE(Clock::now() - start, 4s);  // the settle pause and the erase pause
  const Bytes wire = ToCamera();
  EXPECT_EQ(wire, CleanDownload(image));
  // Bytes 3 to 13 are the DOWNLOAD packet after the 3-byte PING: size 0x0B, checksum, command
  // 0x21, address 0x1000 and length 1000 (0x3E8), most significant byte first.
  EXPECT_EQ(Bytes(wire.begin() + 3, wire.begin() + 14),
            (Bytes{0x0B, 0x1C, 0x21, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x03, 0xE8}));
  std::size_t sendData = 0;
  // Data packets start at 18, after PING (3), DOWNLOAD (11) and the erase GET_STATUS (4). Each is
  // as long as its size byte and is followed by a 4-byte GET_STATUS, and the last 3 bytes are
  // RESET.
  for (std::size_t i = 18; i < wire.size() - 3; i += wire[i] + 4) {
    ASSERT_EQ(wire[i + 2], 0x24);
    // The first 13 packets carry 76 bytes (size 79, 0x4F) and the last carries the remaining 12
    // (size 15, 0x0F).
    EXPECT_EQ(wire[i], sendData < 13 ? 0x4F : 0x0F);
    ++sendData;
  }
  EXPECT_EQ(sendData, 14u);
  EXPECT_EQ(camera->CmFlash(), image);
  // The last progress call has k = 13 of 14 packets, so 13 * 100 / 14 = 92 is expected.
  EXPECT_EQ(run.ProgressPercent, 13 * 100 / 14);
  EXPECT_THAT(boxes.Texts(), IsEmpty());
}

TEST_F(LoaderDownloadTest, ANakedPacketGoesAgainAtOnce) {
  StartCmLoader();
  camera_sim::Faults faults;
  faults.loaderNakPacket = 4;  // the first SEND_DATA
  camera->SetFaults(faults);
  const Bytes image = Image(100);
  EXPECT_EQ(Load(image), 0);
  Bytes expected = kPing;
  Append(expected, Download(100));
  Append(expected, kGetStatus);
  // The 100 bytes go as 76 and then 24.
  Append(expected, SendData(image, 0, 76));
  // A NAK is a reply, not a timeout, so no resync bytes come between the first SEND_DATA and its
  // repeat.
  Append(expected, SendData(image, 0, 76));
  Append(expected, kGetStatus);
  Append(expected, SendData(image, 76, 24));
  Append(expected, kGetStatus);
  Append(expected, kReset);
  EXPECT_EQ(ToCamera(), expected);
  EXPECT_EQ(camera->CmFlash(), image);
}

TEST_F(LoaderDownloadTest, ALoaderThatNaksEveryPingFailsToConnect) {
  StartCmLoader();
  camera_sim::Faults faults;
  faults.loaderNakEvery = 1;
  camera->SetFaults(faults);
  EXPECT_EQ(Load(Image(10)), -3);
  EXPECT_THAT(boxes.Texts(), ElementsAre("Stellaries Connection Error !!"));
  Bytes sixPings;
  // Six PINGs, one for each connect try. NAKs lead to no resync, so nothing else is on the wire.
  for (int i = 0; i < 6; ++i) Append(sixPings, kPing);
  EXPECT_EQ(ToCamera(), sixPings);
}

TEST_F(LoaderDownloadTest, AFailedEraseStatusEndsTheLoad) {
  StartCmLoader();
  camera_sim::Faults faults;
  faults.statusOverride = camera_sim::StatusOverride{.packet = 2, .status = 0x44};
  camera->SetFaults(faults);
  EXPECT_EQ(Load(Image(10)), -3);
  EXPECT_THAT(boxes.Texts(), ElementsAre("Erase Flash Error !!"));
  Bytes expected = kPing;
  Append(expected, Download(10));
  // The erase status series is 15 GET_STATUS packets, none answered with 0x40, and then the box.
  for (int i = 0; i < 15; ++i) Append(expected, kGetStatus);
  EXPECT_EQ(ToCamera(), expected);
}

TEST_F(LoaderDownloadTest, AnUnacknowledgedEraseEndsTheLoad) {
  StartCmLoader();
  camera_sim::Faults faults;
  faults.loaderNakFrom = 2;  // everything after the PING
  camera->SetFaults(faults);
  EXPECT_EQ(Load(Image(10)), -3);
  EXPECT_THAT(boxes.Texts(), ElementsAre("Erase Flash Error !!"));
  Bytes expected = kPing;
  // Every DOWNLOAD is NAKed, and the || in LoaderDownload keeps the erase status from being
  // queried at all.
  for (int i = 0; i < 15; ++i) Append(expected, Download(10));
  EXPECT_EQ(ToCamera(), expected);
}

TEST_F(LoaderDownloadTest, AnUnacknowledgedDataPacketEndsTheLoad) {
  StartCmLoader();
  camera_sim::Faults faults;
  faults.loaderNakFrom = 4;  // PING, DOWNLOAD and the erase status go through
  camera->SetFaults(faults);
  const Bytes image = Image(10);
  EXPECT_EQ(Load(image), -1);
  EXPECT_THAT(boxes.Texts(), ElementsAre("Write Data Error !!"));
  Bytes expected = kPing;
  Append(expected, Download(10));
  Append(expected, kGetStatus);
  // No GET_STATUS follows the failed data packet.
  for (int i = 0; i < 15; ++i) Append(expected, SendData(image, 0, 10));
  EXPECT_EQ(ToCamera(), expected);
}

// One status to report for the queries after the first data packet, with the result and boxes it
// should give.
struct DataStatusCase {
  const char* name;
  uint8_t status;
  int result;
  std::vector<std::string> boxes;
  friend void PrintTo(const DataStatusCase& c, std::ostream* os) { *os << c.name; }
};

class DataStatusTest : public LoaderDownloadTest,
                       public ::testing::WithParamInterface<DataStatusCase> {};

TEST_P(DataStatusTest, FifteenQueriesWithoutSuccess) {
  StartCmLoader();
  camera_sim::Faults faults;
  faults.statusOverride = camera_sim::StatusOverride{.packet = 4, .status = GetParam().status};
  camera->SetFaults(faults);
  const Bytes image = Image(10);
  EXPECT_EQ(Load(image), GetParam().result);
  EXPECT_EQ(boxes.Texts(), GetParam().boxes);
  Bytes expected = kPing;
  Append(expected, Download(10));
  Append(expected, kGetStatus);
  Append(expected, SendData(image, 0, 10));
  for (int i = 0; i < 15; ++i) Append(expected, kGetStatus);
  EXPECT_EQ(ToCamera(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, DataStatusTest,
    ::testing::Values(DataStatusCase{"InvalidAddressStartsOver", 0x43, -2, {}},
                      DataStatusCase{"OtherFailure", 0x44, -1, {"Write Data Error !!"}}),
    [](const ::testing::TestParamInfo<DataStatusCase>& info) { return info.param.name; });

TEST_F(LoaderDownloadTest, AnUnansweredResetStillEndsWell) {
  StartCmLoader();
  camera_sim::Faults faults;
  faults.loaderSilentPacket = 6;  // PING, DOWNLOAD, GET_STATUS, SEND_DATA, GET_STATUS, RESET
  camera->SetFaults(faults);
  const Bytes image = Image(50);
  const auto start = Clock::now();
  EXPECT_EQ(Load(image), 0);
  // At least the two 2-second pauses plus the full 6000-poll wait for a RESET reply that never
  // comes; the test expects that wait to take 12 s or more.
  EXPECT_GE(Clock::now() - start, 4s + 12s);
  // The wire matches a clean run, because an unanswered RESET is neither retried nor followed by
  // resync bytes.
  EXPECT_EQ(ToCamera(), CleanDownload(image));
  EXPECT_THAT(boxes.Texts(), IsEmpty());
}

TEST_F(LoaderDownloadTest, PingTriesTwiceWithoutResynchronising) {
  StartCmLoader();
  camera_sim::Faults faults;
  faults.loaderNakEvery = 1;
  camera->SetFaults(faults);
  EXPECT_EQ(LoaderPing(run), -1);
  std::this_thread::sleep_for(20ms);
  // Two PINGs back to back, because LoaderPing does not resynchronise between its tries.
  EXPECT_EQ(ToCamera(), (Bytes{0x03, 0x20, 0x20, 0x03, 0x20, 0x20}));
}

TEST_F(LoaderDownloadTest, PingFindsARunningLoader) {
  StartCmLoader();
  EXPECT_EQ(LoaderPing(run), 0xCC);
  EXPECT_EQ(ToCamera(), kPing);
}

TEST_F(LoaderDownloadTest, EnterCmLoaderStartsTheLoaderWithoutWaiting) {
  StartCamera();
  {
    PauseRecorder pauses;
    EnterCMLoader(run);
    EXPECT_EQ(pauses.Pauses(), PausesOf(1, 2)) << "only the pause before the clear";
  }
  EXPECT_TRUE(camera->WaitForEvent("visca camera-module loader start", 2s));
  // Only the VISCA command goes out. The loader's start shows as a simulation event and is not
  // awaited by EnterCMLoader.
  EXPECT_EQ(ToCamera(), (Bytes{0x81, 0x01, 0x04, 0xAA, 0xAA, 0xFF}));
  EXPECT_EQ(LoaderPing(run), 0xCC);
}

class EnterMotorLoaderTest : public SimFixture {
 protected:
  void StartAt9600(bool loaderRunning) {
    camera_sim::CameraConfig config;
    config.cameraRate = 9600;
    config.motorLoaderRunning = loaderRunning;
    StartCamera(config);
    run.ComBaudRate = 9600;
  }
  // The rates asked of the baud server, in the order asked.
  static std::vector<int> Rates(const BaudServer& server) {
    std::vector<int> rates;
    for (const BaudServer::Request& request : server.Requests()) rates.push_back(request.rate);
    return rates;
  }
};

class EnterMotorLoaderAfterTest : public EnterMotorLoaderTest,
                                  public ::testing::WithParamInterface<bool> {};

TEST_P(EnterMotorLoaderAfterTest, NeverPings) {
  StartAt9600(false);
  // Either the DSP or the camera-module image is selected, which skips the PING at 115200.
  run.DSP_Select = GetParam() ? 1 : 0;
  run.CM_Select = GetParam() ? 0 : 1;
  BaudServer server(run);
  EXPECT_EQ(EnterMotorLoader(run), 0);
  // First the configured 9600 for the VISCA command, then 115200 for the loader.
  EXPECT_THAT(Rates(server), ElementsAre(9600, 115200));
  EXPECT_EQ(ToCamera(), (Bytes{0x81, 0xAA, 0xBB, 0x00, 0xFF}));
  EXPECT_TRUE(camera->WaitForEvent("visca control-board loader start", 2s));
  EXPECT_EQ(LoaderPing(run), 0xCC);
}

INSTANTIATE_TEST_SUITE_P(Images, EnterMotorLoaderAfterTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Dsp" : "CameraModule";
                         });

TEST_F(EnterMotorLoaderTest, ARunningLoaderIsFoundAt115200) {
  StartAt9600(true);
  BaudServer server(run);
  EXPECT_EQ(EnterMotorLoader(run), 0xCC);
  // With no image selected and the loader already running, there is one rate change and one PING,
  // and no VISCA command.
  EXPECT_THAT(Rates(server), ElementsAre(115200));
  EXPECT_EQ(ToCamera(), kPing);
}

TEST_F(EnterMotorLoaderTest, AloneItPingsFirstThenStartsTheLoader) {
  StartAt9600(false);
  BaudServer server(run);
  EXPECT_EQ(EnterMotorLoader(run), 0);
  // LoaderPing's two tries at 115200 go unanswered before the switch to 9600 and the VISCA
  // command.
  EXPECT_THAT(Rates(server), ElementsAre(115200, 9600, 115200));
  Bytes expected = kPing;
  Append(expected, kPing);
  Append(expected, {0x81, 0xAA, 0xBB, 0x00, 0xFF});
  EXPECT_EQ(ToCamera(), expected);
  EXPECT_EQ(LoaderPing(run), 0xCC);
}

TEST_F(EnterMotorLoaderTest, ARefusedLastChangeIsItsResult) {
  StartAt9600(false);
  run.DSP_Select = 1;
  // With DSP selected the requests are 9600 and then 115200. The result is that of the 115200
  // request, which this server refuses.
  BaudServer server(run, [](int rate) { return rate == 115200; });
  EXPECT_EQ(EnterMotorLoader(run), -1);
  EXPECT_EQ(server.Requests().size(), 2u);
}

class LoaderResyncTest : public WireFixture {};

TEST_F(LoaderResyncTest, ASilentLineGetsTwoHundredFiftyFiveBytes) {
  LoaderResync(run);
  // With no ACK or NAK on the line, all 255 resync bytes go out.
  EXPECT_EQ(far->Receive(300, 200ms), Bytes(255, 0x03));
}

TEST_F(LoaderResyncTest, AVanishedDeviceEndsItAfterOneFailedByte) {
  far.reset();
  // The far end is gone, so the first write fails and the resync stops; the test expects one box.
  LoaderResync(run);
  EXPECT_THAT(boxes.Texts(), ElementsAre("Not Write Correctly !!"));
}

// The loader answers the third byte before the wait after it has scanned once (the scripted far
// end plays in step with the program): no fourth byte goes.
TEST_F(LoaderResyncTest, StopsAtTheFirstAckOrNak) {
  for (const uint8_t reply : {0xCC, 0x33}) {
    // Emptied before each round, because LoaderResync does not empty the buffer and the previous
    // round's reply would stop it at once.
    ClearRxBuffer(run);
    ScriptedFarEnd loader(ScriptLine(), 3, {{0ms, {0x00, reply}}});
    LoaderResync(run);
    EXPECT_EQ(loader.Heard(), Bytes(3, 0x03));
    EXPECT_TRUE(far->Receive(1, 50ms).empty()) << "reply " << int{reply};
  }
}

TEST_F(LoaderResyncTest, AnAckAlreadyInTheBufferStopsItAfterOneByte) {
  {
    // An ACK is put in the receive buffer before the resync; the first 4-poll wait finds it
    // because the buffer is not emptied.
    std::lock_guard lock(run.RxLock);
    run.RxBuffer[0] = 0x00;
    run.RxBuffer[1] = 0xCC;
    run.RxCount = 2;
    run.RxWritePtr = run.RxBuffer + 2;
  }
  LoaderResync(run);
  EXPECT_EQ(far->Receive(2, 100ms), Bytes{0x03});
}

}  // namespace
}  // namespace download_test
