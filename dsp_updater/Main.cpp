// Orvo DSP FW Download: starts the engine, loads the panels and the settings, and runs the panels
// until Quit.
#include "dsp_updater/Main.h"

#include "dsp_updater/LogFunc.h"
#include "dsp_updater/MainPL.h"
#include "platform/cvi/user_interface.h"

int main(int /*argc*/, char* argv[]) {
  if (cvi::InitCVIRTEEx(0, argv, nullptr) == 0) return -1;
  if ((panelHandle = cvi::LoadPanel(0, "MainPL.uir", MAIN_PANEL)) < 0) return -1;
  if ((PT_PanHandle = cvi::LoadPanel(0, "MainPL.uir", PT_PANEL)) < 0) return -1;
  IntLoad_DefSetting();
  if (DebugMode()) {
    debugPanel = cvi::LoadPanel(0, "MainPL.uir", DEBUG_PANEL);
    cvi::DisplayPanel(debugPanel);
  }
  cvi::DisplayPanel(panelHandle);
  cvi::RunUserInterface();
  if (DebugMode()) cvi::DiscardPanel(debugPanel);
  cvi::DiscardPanel(panelHandle);
  return 0;
}
