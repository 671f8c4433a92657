/*
 * Drives the download worker on the test thread against a camera simulated behind a
 * pseudo-terminal. A BaudServer answers the worker's baud-rate requests in place of the click's
 * run loop. Each test writes image files to a temporary folder and ticks a selection. It then runs
 * DownloadThread through RunDownload and checks the boxes shown, the progress, the rates asked for
 * and the steps the camera saw. The parameterized suites cover every non-empty selection of the
 * three images and the file failures found before any byte is sent. Single tests cover a refused
 * rate, a silent camera, a wrong DSP image and a loader that keeps reporting an invalid address.
 */
#include "download_tool/download_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "camera_link/dsp_image.h"
#include "download_tool/test_support/baud_server.h"
#include "download_tool/test_support/image_files.h"
#include "download_tool/test_support/run_fixture.h"
#include "testing/camera_sim/camera.h"
#include "testing/camera_sim/faults.h"
#include "testing/camera_sim/pty_transport.h"
#include "testing/pty/temp_folder.h"

namespace download_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The camera starts at this rate, as if the technician had chosen it in the window. The link start
// asks for this rate first, then 115200.
constexpr int kTechnicianRate = 9600;

// The steps of a run as the camera saw them, in order, each named once where it repeats.
std::vector<std::string> Steps(const std::vector<camera_sim::Event>& events) {
  // Maps substrings of the camera's event texts to step names; one event can match more than one.
  const std::vector<std::pair<std::string, std::string>> kinds = {
      {"visca start command", "start"},
      {"dsp block", "dsp"},
      {"cm loader DOWNLOAD", "cm"},
      {"visca address set", "address set"},
      {"control loader DOWNLOAD", "control"}};
  std::vector<std::string> steps;
  for (const camera_sim::Event& event : events) {
    for (const auto& [text, step] : kinds) {
      if (event.text.find(text) == std::string::npos) continue;
      // Only a change of step is recorded, so a run of DSP blocks shows as one "dsp". A step that
      // comes back after another is recorded again: dsp, cm, dsp gives three entries.
      if (steps.empty() || steps.back() != step) steps.push_back(step);
    }
  }
  return steps;
}

class DownloadThreadTest : public RunFixture {
 protected:
  void StartCamera(camera_sim::CameraConfig config = {}) {
    // The given config keeps its other settings; only the camera's rate is forced to the
    // technician's.
    config.cameraRate = kTechnicianRate;
    camera = std::make_unique<camera_sim::Camera>(config);
    // The transport joins the camera to port 1 of the fixture's ports, the port the run uses.
    transport = std::make_unique<camera_sim::PtyTransport>(*camera, Ports(), 1);
    SettleLineTo(*camera, 1);
    // The test's side of port 1 is opened at the camera's rate before any run, as the click opens
    // the port before it starts its workers.
    ASSERT_TRUE(OpenPort(1, kTechnicianRate));
  }

  std::string WriteImage(const std::string& name, const Bytes& bytes) {
    // Writes into this test's own temporary folder, so cases cannot see each other's images.
    return download_test::WriteImage(files.Path(), name, bytes);
  }

  void Select(bool dsp, bool cm, bool control) {
    run.DSP_Select = dsp;
    run.CM_Select = cm;
    run.Motor_Select = control;
  }

  // What the click does before it starts the worker; then the worker runs on this thread.
  // `rates` gets every baud rate the run asked for, in order.
  void RunDownload(BaudServer::Refuse refuse = nullptr) {
    // The server takes run.BaudRequest in place of the click's run loop; `refuse` decides which
    // rates it turns down.
    BaudServer server(run, std::move(refuse));
    StartReceiver();
    // Set here as the click sets it; DownloadThread must clear it, which the checks below confirm.
    run.DownloadThreadRunning = true;
    EXPECT_EQ(DownloadThread(run), 0);
    EXPECT_FALSE(run.Downloading);
    EXPECT_FALSE(run.DownloadThreadRunning);
    // The receiver stops only after the worker has ended, since every reply the worker waits for
    // comes through it.
    StopReceiver();
    for (const BaudServer::Request& request : server.Requests()) rates.push_back(request.rate);
  }

  void TearDown() override {
    RunFixture::TearDown();
    // The transport was built over *camera, so it is destroyed first.
    transport.reset();
    camera.reset();
  }

  pty::TempFolder files;
  std::vector<int> rates;
  std::unique_ptr<camera_sim::Camera> camera;
  std::unique_ptr<camera_sim::PtyTransport> transport;
};

// One selection of images, with the steps the camera must see and the rates the run must ask for.
struct SequenceCase {
  const char* name;
  bool dsp, cm, control;
  std::vector<std::string> steps;
  std::vector<int> rates;  // the baud rates the run asks for, in order
  friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadSequenceTest : public DownloadThreadTest,
                             public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(DownloadSequenceTest, LoadsTheSelectedImagesInOrder) {
  const SequenceCase& c = GetParam();
  StartCamera();
  const Bytes dsp = DspImage();
  // The two board images are small patterns; the DSP image must have the real layout to pass its
  // check.
  const Bytes cm = Pattern(200, 1);
  const Bytes control = Pattern(300, 2);
  run.DSP_Path = WriteImage("dsp.bin", dsp);
  run.CM_Path = WriteImage("cm.bin", cm);
  run.Motor_Path = WriteImage("control.bin", control);
  Select(c.dsp, c.cm, c.control);

  RunDownload();

  // A run without failure shows no box and sets ProgressPercent to 100.
  EXPECT_THAT(boxes.Texts(), IsEmpty());
  EXPECT_EQ(run.ProgressPercent, 100);
  EXPECT_EQ(Steps(camera->Events()), c.steps);
  EXPECT_EQ(rates, c.rates);
  // Only the DSP payload, from kDspPayloadOffset to kDspPayloadEnd, must reach the camera's DSP
  // memory, placed at kDspFirstBlockAddress. The board images are compared whole.
  if (c.dsp) {
    const Bytes memory = camera->DspMemory();
    EXPECT_TRUE(std::equal(dsp.begin() + kDspPayloadOffset, dsp.begin() + kDspPayloadEnd,
                           memory.begin() + kDspFirstBlockAddress));
  }
  if (c.cm) {
    EXPECT_EQ(camera->CmFlash(), cm);
  }
  if (c.control) {
    EXPECT_EQ(camera->ControlFlash(), control);
  }
}

// Covers all seven non-empty selections; the empty one is a file-failure case. The address set
// appears once, after the last of the DSP and camera-module images, and never for the control
// board alone.
INSTANTIATE_TEST_SUITE_P(
    BySelection, DownloadSequenceTest,
    ::testing::Values(
        // The link start asks for the technician's rate, then 115200; the control board's loader
        // start does the same, after a ping at 115200 when it comes first.
        SequenceCase{"Dsp", true, false, false, {"start", "dsp", "address set"}, {9600, 115200}},
        SequenceCase{"Cm", false, true, false, {"start", "cm", "address set"}, {9600, 115200}},
        SequenceCase{"Control", false, false, true, {"control"}, {115200, 9600, 115200}},
        SequenceCase{
            "DspCm", true, true, false, {"start", "dsp", "cm", "address set"}, {9600, 115200}},
        SequenceCase{"DspControl",
                     true,
                     false,
                     true,
                     {"start", "dsp", "address set", "control"},
                     {9600, 115200, 9600, 115200}},
        SequenceCase{"CmControl",
                     false,
                     true,
                     true,
                     {"start", "cm", "address set", "control"},
                     {9600, 115200, 9600, 115200}},
        SequenceCase{"All",
                     true,
                     true,
                     true,
                     {"start", "dsp", "cm", "address set", "control"},
                     {9600, 115200, 9600, 115200}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the DSP or camera-module image there is no link start, so no start command at all.
TEST_F(DownloadThreadTest, TheControlBoardAloneSendsNoStartCommand) {
  StartCamera();
  run.Motor_Path = WriteImage("control.bin", Pattern(100, 3));
  Select(false, false, true);
  RunDownload();
  const Bytes sent = camera->WireBytes(camera_sim::Direction::kToCamera);
  const Bytes start = {0x81, 0x01, 0x04, 0x75, 0xBB, 0xCC, 0xDD, 0xFF};
  // std::search returns the end only when the start command occurs nowhere in the bytes sent.
  EXPECT_EQ(std::search(sent.begin(), sent.end(), start.begin(), start.end()), sent.end());
  EXPECT_EQ(run.ProgressPercent, 100);
}

// An image-file failure that the worker finds while reading the images, before anything is sent.
struct FileFailureCase {
  const char* name;
  bool dsp, cm, control;
  const char* dspFile;  // null: no such file; "" an empty file; "/" a folder
  const char* cmFile;
  const char* controlFile;
  std::vector<std::string> boxes;
  friend void PrintTo(const FileFailureCase& c, std::ostream* os) { *os << c.name; }
};

class DownloadFileFailureTest : public DownloadThreadTest,
                                public ::testing::WithParamInterface<FileFailureCase> {};

TEST_P(DownloadFileFailureTest, EndsWithItsMessages) {
  const FileFailureCase& c = GetParam();
  StartCamera();
  // Turns a case's file kind into a path. Null gives "0", which names no file; "" gives an empty
  // file and "/" a new folder. Anything else gives a good image: the real DSP image for dsp.bin
  // and a 50-byte pattern otherwise.
  const auto place = [this](const char* kind, const char* name) -> std::string {
    if (kind == nullptr) return std::to_string(0);
    if (*kind == '\0') return WriteImage(name, {});
    if (*kind == '/') {
      const std::filesystem::path folder = files.Path() / name;
      std::filesystem::create_directory(folder);
      return folder.string();
    }
    return WriteImage(name, name == std::string("dsp.bin") ? DspImage() : Pattern(50, 9));
  };
  run.DSP_Path = place(c.dspFile, "dsp.bin");
  run.CM_Path = place(c.cmFile, "cm.bin");
  run.Motor_Path = place(c.controlFile, "control.bin");
  Select(c.dsp, c.cm, c.control);
  // Every failure here ends before the link start, so the progress must stay as it was and the
  // camera must hear nothing.
  const int before = run.ProgressPercent;

  RunDownload();

  EXPECT_EQ(boxes.Texts(), c.boxes);
  EXPECT_EQ(run.ProgressPercent, before);
  EXPECT_THAT(camera->WireBytes(camera_sim::Direction::kToCamera), IsEmpty());
}

// Each case's first box follows ReadImages: all opens, in the order DSP, camera module, control
// board, come before any size check. So OpenedBeforeSized reports the missing camera-module file,
// not the empty DSP file, and a folder fails at opening rather than at sizing.
INSTANTIATE_TEST_SUITE_P(
    Files, DownloadFileFailureTest,
    ::testing::Values(FileFailureCase{"NoImage",
                                      false,
                                      false,
                                      false,
                                      "x",
                                      "x",
                                      "x",
                                      {"No File Selected !!", "Download Error !!"}},
                      FileFailureCase{"NoDspFile",
                                      true,
                                      true,
                                      true,
                                      nullptr,
                                      "x",
                                      "x",
                                      {"Open DSP FW File  Error !!", "Download Error !!"}},
                      FileFailureCase{"NoCameraFile",
                                      true,
                                      true,
                                      true,
                                      "x",
                                      nullptr,
                                      "x",
                                      {"Open Camera FW File  Error !!", "Download Error !!"}},
                      FileFailureCase{"NoControlFile",
                                      false,
                                      false,
                                      true,
                                      "x",
                                      "x",
                                      nullptr,
                                      {"Open Control FW File  Error !!", "Download Error !!"}},
                      FileFailureCase{"OpenedBeforeSized",
                                      true,
                                      true,
                                      false,
                                      "",
                                      nullptr,
                                      "x",
                                      {"Open Camera FW File  Error !!", "Download Error !!"}},
                      FileFailureCase{"EmptyDspFile",
                                      true,
                                      false,
                                      false,
                                      "",
                                      "x",
                                      "x",
                                      {"DSP File Size Error !!", "Download Error !!"}},
                      FileFailureCase{"EmptyCameraFile",
                                      true,
                                      true,
                                      true,
                                      "x",
                                      "",
                                      "x",
                                      {"Camera File Size Error !!", "Download Error !!"}},
                      FileFailureCase{"DspPathIsAFolder",
                                      true,
                                      true,
                                      true,
                                      "/",
                                      "x",
                                      "x",
                                      {"Open DSP FW File  Error !!", "Download Error !!"}},
                      FileFailureCase{"CameraPathIsAFolder",
                                      false,
                                      true,
                                      false,
                                      "x",
                                      "/",
                                      "x",
                                      {"Open Camera FW File  Error !!", "Download Error !!"}},
                      FileFailureCase{"ControlPathIsAFolder",
                                      true,
                                      false,
                                      true,
                                      "x",
                                      "x",
                                      "/",
                                      {"Open Control FW File  Error !!", "Download Error !!"}},
                      FileFailureCase{"EmptyControlFile",
                                      false,
                                      true,
                                      true,
                                      "x",
                                      "x",
                                      "",
                                      {"Control Baord File Size Error !!", "Download Error !!"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The start command goes out before 115200 is asked for, so it is the only step the camera sees.
// The refusal ends the run with the worker's "Download Error !!".
TEST_F(DownloadThreadTest, ARefusedChangeTo115200EndsTheRun) {
  StartCamera();
  run.DSP_Path = WriteImage("dsp.bin", DspImage());
  Select(true, false, false);
  RunDownload([](int rate) { return rate == 115200; });
  EXPECT_THAT(boxes.Texts(), ElementsAre("Download Error !!"));
  EXPECT_EQ(Steps(camera->Events()), std::vector<std::string>{"start"});
}

// A camera that never answers ends the DSP phase with its communication box alone. No "Download
// Error !!" follows, and the progress is not set to 100.
TEST_F(DownloadThreadTest, ASilentCameraEndsTheDspPhaseWithoutAFurtherBox) {
  StartCamera();
  camera_sim::Faults faults;
  faults.silentParts = camera_sim::kEveryPart;
  camera->SetFaults(faults);
  run.DSP_Path = WriteImage("dsp.bin", DspImage());
  Select(true, false, false);
  RunDownload();
  EXPECT_THAT(boxes.Texts(), ElementsAre("It's communication Error !!"));
  EXPECT_NE(run.ProgressPercent, 100);
}

// A 30000-byte pattern fails the DSP image check. The run stops after the start command with only
// the check's own box, and the camera-module image is never sent.
TEST_F(DownloadThreadTest, AWrongDspImageStopsBeforeTheCameraModule) {
  StartCamera();
  run.DSP_Path = WriteImage("dsp.bin", Pattern(30000, 0));
  run.CM_Path = WriteImage("cm.bin", Pattern(100, 1));
  Select(true, true, false);
  RunDownload();
  EXPECT_THAT(boxes.Texts(), ElementsAre("This is not DSP File !!"));
  EXPECT_EQ(Steps(camera->Events()), std::vector<std::string>{"start"});
}

// The camera-module loader is already running, so no loader entry precedes the loads. The
// data-status fault makes each load report an invalid address until LoadBoard gives up.
TEST_F(DownloadThreadTest, AnInvalidAddressAfterThreeLoadsIsAFailedWrite) {
  camera_sim::CameraConfig config;
  config.cmLoaderRunning = true;
  StartCamera(config);
  camera_sim::Faults faults;
  faults.sendDataStatus = 0x43;
  camera->SetFaults(faults);
  run.CM_Path = WriteImage("cm.bin", Pattern(40, 1));
  Select(false, true, false);
  RunDownload();
  EXPECT_THAT(boxes.Texts(), ElementsAre("Write Data Error !!", "Download Error !!"));
  EXPECT_NE(run.ProgressPercent, 100);
  // Each load sends one DOWNLOAD, so the count equals kLoaderDownloadCalls.
  int downloads = 0;
  for (const auto& event : camera->Events()) {
    downloads += event.text.find("cm loader DOWNLOAD") != std::string::npos;
  }
  EXPECT_EQ(downloads, 3);
}

}  // namespace
}  // namespace download_test
