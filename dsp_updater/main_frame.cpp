/*
 * Holds the panel handles and the update flag the program shares, and the frame's callbacks: Quit
 * ends the event loop, the Pan/Tilt button swaps the main panel for the pan/tilt panel and that
 * panel's close box swaps back, each only while no update runs, and a right click resets the
 * diagnostic text box. ShowMessage formats a message into that box only in debug mode.
 */
#include <cstdarg>
#include <cstdio>

#include "dsp_updater/LogFunc.h"
#include "dsp_updater/Main.h"
#include "dsp_updater/MainPL.h"
#include "platform/cvi/callbacks.h"
#include "platform/cvi/user_interface.h"

int panelHandle = 0;
int PT_PanHandle = 0;
int debugPanel = 0;
unsigned char u8UpdateRunning = 0;

bool DebugMode() {
  return ts_SystemDefParamGp[PARAM_DEBUG_MODE].s32Val == 1;
}

bool StartsWork(int event) {
  return event == cvi::EVENT_COMMIT && u8UpdateRunning == 0;
}

void vShowLinkControls(int panel) {
  const bool connected = ConnectStatus == 1;
  const bool idle = u8UpdateRunning == 0;
  // The port and baud selectors are dimmed while connected or busy; Load FW is usable only when
  // connected and idle.
  const int selectorsDimmed = connected || !idle ? 1 : 0;
  cvi::SetCtrlAttribute(panel, MAIN_RING_COMPORT, cvi::ATTR_DIMMED, selectorsDimmed);
  cvi::SetCtrlAttribute(panel, MAIN_RING_BAUD, cvi::ATTR_DIMMED, selectorsDimmed);
  cvi::SetCtrlAttribute(panel, MAIN_BTN_LOAD_FW, cvi::ATTR_DIMMED, connected && idle ? 0 : 1);
}

void ShowMessage(const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // The text is cut to 1023 characters; outside mode 1 it is dropped.
  if (DebugMode()) cvi::SetCtrlVal(debugPanel, DEBUG_TEXTBOX, text);
}

int QuitCB(int, int, int event, void*, int, int) {
  if (event == cvi::EVENT_COMMIT) cvi::QuitUserInterface(0);
  return 0;
}

int MessageBoxCB(int panel, int control, int event, void*, int, int) {
  if (event == cvi::EVENT_RIGHT_CLICK) cvi::DefaultCtrl(panel, control);
  return 0;
}

int PT_UI_BT_CB(int, int, int event, void*, int, int) {
  if (StartsWork(event)) {
    cvi::DisplayPanel(PT_PanHandle);
    cvi::HidePanel(panelHandle);
  }
  return 0;
}

int PT_PNL_CB(int, int event, void*, int, int) {
  // While an update runs its panel stays, with the progress in view.
  if (event == cvi::EVENT_CLOSE && u8UpdateRunning == 0) {
    cvi::DisplayPanel(panelHandle);
    cvi::HidePanel(PT_PanHandle);
  }
  return 0;
}
