// Every callback the panel file names, under that name, for the engine.
#include <span>

#include "dsp_updater/Main.h"
#include "platform/cvi/callbacks.h"

namespace {

const cvi::ProgramCallback kCallbacks[] = {
    {"QuitCB", QuitCB},
    {"MessageBoxCB", MessageBoxCB},
    {"PT_UI_BT_CB", PT_UI_BT_CB},
    {"PT_PNL_CB", PT_PNL_CB},
    {"Connect", Connect},
    {"LoadFW_CB", LoadFW_CB},
    {"FWDownload_CB", FWDownload_CB},
    {"Pan_Browse_BT_CB", Pan_Browse_BT_CB},
    {"Tilt_Browse_BT_CB", Tilt_Browse_BT_CB},
    {"Pan_Update_BT_CB", Pan_Update_BT_CB},
    {"Tilt_Update_BT_CB", Tilt_Update_BT_CB},
};

}  // namespace

const std::span<const cvi::ProgramCallback> cvi::kProgramCallbacks = kCallbacks;
