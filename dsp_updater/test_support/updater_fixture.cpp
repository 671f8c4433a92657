/*
 * Prepares and clears the program's world around each test. SetUp opens the display, copies the
 * panel file into a temporary folder, resets the program's link globals, loads and shows both
 * panels, counts the line on COM3, and installs hooks for message boxes, file dialogs and pauses.
 * Each write on the counted line and each pause calls Settle, which does nothing until StartCamera
 * has made a camera and taken the line's counts as its baseline. TearDown disconnects through the
 * program's own callback, closes both ports, drops the transports and cameras' senders, discards
 * the panels and removes every hook.
 */
#include "dsp_updater/test_support/updater_fixture.h"

// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
// clang-format on

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>

#include "camera_link/dsp_image.h"
#include "dsp_updater/LogFunc.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "platform/cvi/panel_inspection.h"
#include "platform/cvi/rs232.h"
#include "platform/cvi/user_interface.h"
#include "platform/cvi/utility.h"
#include "platform/gui/file_chooser.h"
#include "platform/gui/message_box.h"
#include "platform/serial/test_device_seam.h"
#include "testing/camera_sim/settled_line.h"
#include "testing/x11/x_events.h"

namespace updater_test {

namespace fs = std::filesystem;

void PrintTo(const Popup& popup, std::ostream* out) {
  *out << "\"" << popup.title << "\" / \"" << popup.text << "\"";
}

void UpdaterFixture::SetUp() {
  // A failed assert ends SetUp here; TearDown still runs, which is why it checks `line` and each
  // panel handle before using them.
  ASSERT_EQ(cvi::InitCVIRTEEx(0, nullptr, nullptr), 1) << "the display could not be opened";
  fs::copy_file(ORVO_MAINPL_UIR, folder_.Path() / "MainPL.uir");
  cvi::SetProjectDir(folder_.Path().string());
  // Globals are reset so a case never inherits a connection, baud or reply flag from the one
  // before; the address starts at 1.
  std::memset(ts_SystemDefParamGp, 0, sizeof ts_SystemDefParamGp);
  ComPort = 0;
  s32Baudrate = 0;
  ConnectStatus = 0;
  s32MachineID = 1;
  vsk3_success = 0;
  cmd_complete = 0;
  u8UpdateRunning = 0;
  panelHandle = cvi::LoadPanel(0, "MainPL.uir", MAIN_PANEL);
  PT_PanHandle = cvi::LoadPanel(0, "MainPL.uir", PT_PANEL);
  ASSERT_GT(panelHandle, 0);
  ASSERT_GT(PT_PanHandle, 0);
  line = pty::InstallCountedLine(kCom);
  // Each write of the program returns only once Settle has seen the camera answer it.
  line->afterWrite = [this](const std::function<int()>& waiting) { Settle(waiting); };
  cvi::DisplayPanel(panelHandle);
  xtest::WaitUntilMapped(cvi::PanelWindow(panelHandle));
  gui::SetMessageBoxHook([this](const gui::MessageBoxRequest& box) {
    popups.push_back({box.title, box.text});
  });
  gui::SetFileChooserHook([this](const gui::FileChooserRequest& request) {
    dialogTitles.push_back(request.title);
    // Once the given answers run out, every further dialog reads as cancelled.
    if (dialogAnswers_.empty()) return std::optional<std::string>();
    std::optional<std::string> answer = dialogAnswers_.front();
    dialogAnswers_.erase(dialogAnswers_.begin());
    return answer;
  });
  cvi::SetPauseHook([this](const cvi::Pause& pause) {
    pauses.push_back(pause);
    // A pause first settles against COM3's input queue, then returns `takePauses`: false lets the
    // pause pass at once.
    Settle([] { return cvi::GetInQLen(kCom); });
    return takePauses;
  });
}

void UpdaterFixture::TearDown() {
  // Still connected: turning the toggle off and committing Connect closes the port the way a click
  // would.
  if (ConnectStatus != 0) {
    cvi::SetCtrlVal(panelHandle, MAIN_TOGGLE_CONNECT, 0);
    Connect(panelHandle, MAIN_TOGGLE_CONNECT, cvi::EVENT_COMMIT, nullptr, 0, 0);
  }
  cvi::CloseCom(kCom);
  cvi::CloseCom(kSecondCom);
  transport_.reset();
  secondTransport_.reset();
  if (camera) camera->SetSender(nullptr);
  if (secondCamera) secondCamera->SetSender(nullptr);
  if (line) line->afterWrite = nullptr;
  // Handles are zeroed so the static readers, which default to `panelHandle`, never reach a
  // discarded panel.
  for (int* handle : {&panelHandle, &PT_PanHandle}) {
    if (*handle > 0) cvi::DiscardPanel(*handle);
    *handle = 0;
  }
  Fl::check();
  gui::SetMessageBoxHook(nullptr);
  gui::SetFileChooserHook(nullptr);
  cvi::SetPauseHook(nullptr);
  cvi::SetProjectDir("");
  serial::RemoveTestDevice(kCom);
}

camera_sim::Camera& UpdaterFixture::StartCamera(camera_sim::CameraConfig config) {
  StartCameraOn(kCom, config, camera, transport_);
  // Baseline: Settle counts only bytes after this point. With 40 written before and 10 since,
  // SettleLine is told 10.
  writtenBefore_ = line->written;
  takenBefore_ = line->Taken();
  return *camera;
}

camera_sim::Camera& UpdaterFixture::StartSecondCamera(camera_sim::CameraConfig config) {
  // The second camera leaves the baseline alone, as its line is not counted.
  return StartCameraOn(kSecondCom, config, secondCamera, secondTransport_);
}

camera_sim::Camera& UpdaterFixture::StartCameraOn(
    int com, const camera_sim::CameraConfig& config, std::unique_ptr<camera_sim::Camera>& held,
    std::unique_ptr<camera_sim::PtyTransport>& transport) {
  transport.reset();  // before the camera it feeds
  held = std::make_unique<camera_sim::Camera>(config);
  transport = std::make_unique<camera_sim::PtyTransport>(*held, portMap_.Ports(), com);
  return *held;
}

void UpdaterFixture::Settle(const std::function<int()>& waiting) {
  if (!camera) return;
  const bool settled =
      camera_sim::SettleLine(*camera, line->written - writtenBefore_, [&](std::size_t sent) {
        // With the port closed nothing reaches the program until it opens the port again, and
        // what waited at the close waits on in the line for that.
        const int queued = waiting();
        // Settled once bytes taken since the start plus those queued cover what the camera sent:
        // sent 12, taken 5, queued 7 gives 12 >= 12.
        return queued < 0 ||
               line->Taken() - takenBefore_ + static_cast<std::size_t>(queued) >= sent;
      });
  EXPECT_TRUE(settled) << "the line did not settle";
}

void UpdaterFixture::SelectPort(int com, int baud) {
  cvi::SetCtrlVal(panelHandle, MAIN_RING_COMPORT, com);
  cvi::SetCtrlVal(panelHandle, MAIN_RING_BAUD, baud);
}

void UpdaterFixture::ClickConnect() {
  Click(MAIN_TOGGLE_CONNECT);
}

void UpdaterFixture::Click(int control) {
  xtest::ClickWidget(cvi::ControlWidget(panelHandle, control));
}

void UpdaterFixture::ClickDuringRun(int control, int panel, int button) {
  Fl_Widget* widget = cvi::ControlWidget(panel, control);
  // Aims at the widget's centre in its window and returns without waiting for the program to take
  // the click.
  xtest::SendClick(fl_display, fl_xid(widget->window()), widget->x() + widget->w() / 2,
                   widget->y() + widget->h() / 2, button);
}

void UpdaterFixture::AnswerFileDialogs(std::vector<std::optional<std::string>> answers) {
  dialogAnswers_ = std::move(answers);
}

std::string UpdaterFixture::WriteFile(const std::string& name,
                                      const std::vector<uint8_t>& bytes) const {
  const fs::path file = folder_.Path() / name;
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

std::string UpdaterFixture::ReadPanelFile() const {
  std::ifstream in(folder_.Path() / "MainPL.uir", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void UpdaterFixture::WritePanelFile(const std::string& text) const {
  std::ofstream(folder_.Path() / "MainPL.uir", std::ios::binary) << text;
}

void UpdaterFixture::ChooseImage(const std::vector<uint8_t>& image) {
  // The counter gives each image its own file, image1.bin, image2.bin, so an earlier choice is not
  // overwritten.
  AnswerFileDialogs({WriteFile("image" + std::to_string(++imagesChosen_) + ".bin", image)});
  Click(MAIN_BTN_LOAD_FW);
}

std::vector<uint8_t> UpdaterFixture::ClickDownload() {
  const std::size_t before = camera->WireBytes(camera_sim::Direction::kToCamera).size();
  popups.clear();
  Click(MAIN_BTN_DOWNLOAD);
  const std::vector<uint8_t> heard = camera->WireBytes(camera_sim::Direction::kToCamera);
  // Skips what the camera heard before the click: before 100 and 160 heard returns the last 60
  // bytes.
  return {heard.begin() + static_cast<long>(before), heard.end()};
}

void UpdaterFixture::SetFaults(const std::function<void(camera_sim::Faults&)>& set) {
  // Faults start from their defaults, so any fault `set` leaves alone is off.
  camera_sim::Faults faults;
  set(faults);
  camera->SetFaults(faults);
}

bool UpdaterFixture::CameraHolds(const std::vector<uint8_t>& payload) const {
  const std::vector<uint8_t> memory = camera->DspMemory();
  return std::equal(payload.begin(), payload.end(), memory.begin() + kDspFirstBlockAddress);
}

std::string UpdaterFixture::Text(int control, int panel) {
  // Zeroed so a failed read yields an empty string as well as failing the case.
  char text[2048] = {};
  EXPECT_EQ(cvi::GetCtrlVal(panel, control, text), 0);
  return text;
}

int UpdaterFixture::Value(int control) {
  // Stays -1 when the read fails.
  int value = -1;
  EXPECT_EQ(cvi::GetCtrlVal(panelHandle, control, &value), 0);
  return value;
}

bool UpdaterFixture::Dimmed(int control, int panel) {
  int dimmed = -1;
  EXPECT_EQ(cvi::GetCtrlAttribute(panel, control, cvi::ATTR_DIMMED, &dimmed), 0);
  // Only exactly 1 counts as dimmed; a failed read leaves -1 and reads as not dimmed.
  return dimmed == 1;
}

std::string UpdaterFixture::DiagnosticText() {
  // Without a diagnostic panel nothing is read.
  if (debugPanel <= 0) return "";
  char text[16384] = {};
  EXPECT_EQ(cvi::GetCtrlVal(debugPanel, DEBUG_TEXTBOX, text), 0);
  return text;
}

}  // namespace updater_test
