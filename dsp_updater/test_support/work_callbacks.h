// For tests: the callbacks of the program that start work, each with the control it belongs to,
// so that a test can run every one of them inside a running download or update.
#pragma once

#include <ostream>
#include <vector>

#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "platform/cvi/callbacks.h"

namespace updater_test {

struct WorkCallback {
  const char* name;
  int (*callback)(int panel, int control, int event, void*, int, int);
  bool onMainPanel;
  int control;

  // As the engine calls it when its control is clicked.
  void Commit() const {
    callback(onMainPanel ? panelHandle : PT_PanHandle, control, cvi::EVENT_COMMIT, nullptr, 0, 0);
  }
};

inline void PrintTo(const WorkCallback& c, std::ostream* out) {
  *out << c.name;
}

inline const std::vector<WorkCallback> kWorkCallbacks = {
    {"Download", FWDownload_CB, true, MAIN_BTN_DOWNLOAD},
    {"LoadFw", LoadFW_CB, true, MAIN_BTN_LOAD_FW},
    {"PanTiltButton", PT_UI_BT_CB, true, MAIN_AUX_BUTTON},
    {"UpdatePan", Pan_Update_BT_CB, false, PT_BTN_PAN_UPDATE},
    {"UpdateTilt", Tilt_Update_BT_CB, false, PT_BTN_TILT_UPDATE},
    {"BrowsePan", Pan_Browse_BT_CB, false, PT_AUX_BUTTON_2},
    {"BrowseTilt", Tilt_Browse_BT_CB, false, PT_AUX_BUTTON_5},
};

}  // namespace updater_test
