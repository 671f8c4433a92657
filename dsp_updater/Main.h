// Module Main of Orvo DSP FW Download: the panels' handles, the diagnostic output and every
// callback the panel file names. Its parts: the frame (main_frame.cpp, with main in Main.cpp),
// the serial link and VISCA channel (serial_link.cpp), the DSP update (dsp_update.cpp) and the
// pan/tilt motor update (pan_tilt_update.cpp); the callback table is callback_table.cpp.
#pragma once

// Panel handles, set by main.
extern int panelHandle;   // the main panel
extern int PT_PanHandle;  // the pan/tilt panel
extern int debugPanel;    // the diagnostic panel; loaded in debug mode only

// Whether the setting "Release/Debug Mode = " holds exactly 1.
bool DebugMode();

// In debug mode appends the text, formatted as printf does and cut at 1023 characters, to the
// diagnostic panel's text box; adds no line end of its own. Text received from outside is passed
// as an argument ("%s"), never as the format.
void ShowMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Control callbacks act on the commit event (right click for MessageBoxCB), panel callbacks on
// the close event; every one returns 0.
int QuitCB(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int MessageBoxCB(int panel, int control, int event, void* callbackData, int eventData1,
                 int eventData2);
int PT_UI_BT_CB(int panel, int control, int event, void* callbackData, int eventData1,
                int eventData2);
int PT_PNL_CB(int panel, int event, void* callbackData, int eventData1, int eventData2);

// Serial link and VISCA channel.
//
// The link: the COM port and its rate as the selectors gave them at the last commit of the
// connect toggle, and whether the user has the port connected.
extern int ComPort;
extern int s32Baudrate;
extern int ConnectStatus;
// The camera's VISCA address, set from the answer to the address-set broadcast; valid from 1 to 7.
extern int s32MachineID;
// Reply flags: set only by COMCallbackFunction, cleared by whoever waits on them before it sends.
extern int vsk3_success;  // a block accepted by the current address, or an address-set reply
extern int cmd_complete;  // a completion from socket 1 or 2, from any address
// The receive ring of the VISCA mode and its two indices (0 to 511), never reset.
inline constexpr unsigned kViscaRingSize = 512;
extern unsigned char u8VSK3_RecMsg[kViscaRingSize];
extern unsigned int u32RecMsg_W_Idx;  // where the next received byte goes
extern unsigned int u32RecMsg_R_Idx;  // the next byte to examine

// The connect toggle: opens the port in the VISCA mode, or closes it.
int Connect(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// The receive handler of the VISCA mode: takes what waits into the ring and sets the reply flags
// from each reply as its terminator arrives.
void COMCallbackFunction(int portNumber, int eventMask, void* callbackData);

// DSP update.
int LoadFW_CB(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int FWDownload_CB(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);

// Pan/tilt motor update.
int Pan_Browse_BT_CB(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int Tilt_Browse_BT_CB(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int Pan_Update_BT_CB(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int Tilt_Update_BT_CB(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
