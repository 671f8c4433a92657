// For tests: the program's panels on the display, loaded from a copy of "MainPL.uir" as the
// program loads them, with its main panel shown and the link state as at start; the simulated
// camera at the far end of COM3 over a pseudo-terminal, the line counted (testing/pty/
// counted_line.h); pop-ups and file dialogs answered by the engine's hooks, and the program's
// pauses recorded. Every write of the program returns, and every pause passes, once the line has
// settled: the camera has heard every byte the program wrote, has answered all it will, and its
// answers wait in the port's input queue. So each wait of the program sees what a real pause
// would let come, and the passes it runs do not depend on how soon the camera's thread got a core.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dsp_updater/Main.h"
#include "platform/cvi/pauses.h"
#include "testing/camera_sim/camera.h"
#include "testing/camera_sim/pty_transport.h"
#include "testing/pty/counted_line.h"
#include "testing/pty/temp_folder.h"
#include "testing/pty/temp_port_map.h"

namespace updater_test {

inline constexpr int kCom = 3;
inline constexpr int kSecondCom = 4;  // where a second camera can stand on the same bench

struct Popup {
  std::string title;
  std::string text;
  bool operator==(const Popup&) const = default;
};
void PrintTo(const Popup& popup, std::ostream* out);

// What a DSP download that has written the whole image shows.
inline const Popup kDspSuccess = {"Sussess",
                                  "Please unplug the power of product and reconnect it.\n"};

class UpdaterFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The camera on COM3.
  camera_sim::Camera& StartCamera(camera_sim::CameraConfig config = {});
  // Another camera, on COM4; its line is not counted.
  camera_sim::Camera& StartSecondCamera(camera_sim::CameraConfig config = {});
  // Waits until the line has settled; `waiting` tells how many bytes wait to be read. A failure
  // of the case when it does not.
  void Settle(const std::function<int()>& waiting);

  // The selectors as the technician sets them, then a click on the connect toggle.
  void SelectPort(int com, int baud);
  void ClickConnect();
  void ConnectAt(int baud) {
    SelectPort(kCom, baud);
    ClickConnect();
  }
  void Click(int control);
  // A click sent to the display and left there: the program's next event pass takes it, as when
  // the technician clicks while a callback runs.
  static void ClickDuringRun(int control, int panel = panelHandle, int button = 1);

  // The next file dialogs are answered with these, in turn (nothing: cancelled).
  void AnswerFileDialogs(std::vector<std::optional<std::string>> answers);
  // The copy of "MainPL.uir" in the program's folder, which the panels are loaded from.
  std::string ReadPanelFile() const;
  void WritePanelFile(const std::string& text) const;
  // Writes `bytes` to a file of the test's folder and returns its full name.
  std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // `image` in a file of its own, chosen with Load FW.
  void ChooseImage(const std::vector<uint8_t>& image);
  // A click on Download, returning once the download has ended: what the camera heard during it.
  // The pop-ups are those of this download.
  std::vector<uint8_t> ClickDownload();
  // The camera's faults from now on: those that `set` sets.
  void SetFaults(const std::function<void(camera_sim::Faults&)>& set);
  // Whether the camera's DSP memory holds `payload` from the first block's address on.
  bool CameraHolds(const std::vector<uint8_t>& payload) const;

  // What a panel shows, the main panel unless another is named.
  static std::string Text(int control, int panel = panelHandle);
  static int Value(int control);
  static bool Dimmed(int control, int panel = panelHandle);
  // The diagnostic panel's messages; empty when it is not loaded.
  static std::string DiagnosticText();

  // Pauses pass at once when this is false, and are recorded either way.
  bool takePauses = false;
  std::vector<cvi::Pause> pauses;
  std::vector<Popup> popups;
  std::vector<std::string> dialogTitles;  // of the file dialogs, in order
  std::unique_ptr<camera_sim::Camera> camera;
  std::unique_ptr<camera_sim::Camera> secondCamera;
  std::shared_ptr<pty::LineCounts> line;

 private:
  camera_sim::Camera& StartCameraOn(int com, const camera_sim::CameraConfig& config,
                                    std::unique_ptr<camera_sim::Camera>& held,
                                    std::unique_ptr<camera_sim::PtyTransport>& transport);

  pty::TempFolder folder_;
  pty::TempPortMap portMap_;
  std::unique_ptr<camera_sim::PtyTransport> transport_;
  std::unique_ptr<camera_sim::PtyTransport> secondTransport_;
  std::vector<std::optional<std::string>> dialogAnswers_;
  int imagesChosen_ = 0;
  // The line's counts when the camera started.
  std::size_t writtenBefore_ = 0;
  std::size_t takenBefore_ = 0;
};

}  // namespace updater_test
