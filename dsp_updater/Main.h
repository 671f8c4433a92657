// Module Main of Orvo DSP FW Download: the panels' handles, the diagnostic output and every
// callback the panel file names. Its parts: the frame (main_frame.cpp, with main in Main.cpp),
// the serial link and VISCA channel (serial_link.cpp), the DSP update (dsp_update.cpp) and the
// pan/tilt motor update (pan_tilt_update.cpp); the callback table is callback_table.cpp.
#pragma once

#include "camera_link/visca.h"

// Panel handles, set by main.
extern int panelHandle;   // the main panel
extern int PT_PanHandle;  // the pan/tilt panel
extern int debugPanel;    // the diagnostic panel; loaded in debug mode only

// Whether the setting "Release/Debug Mode = " holds exactly 1.
bool DebugMode();

// 1 while a DSP download or a pan/tilt update runs. Callbacks run nested inside its event passes,
// so no callback starts work of its own until it has ended (StartsWork), and the controls that
// would start it are out of reach besides: during a DSP download Download, Load FW and control 2
// of the main panel are dimmed; during a pan/tilt update the main panel is hidden, the pan/tilt
// panel's four buttons are dimmed, and its close box, which would bring the main panel back, does
// nothing.
extern unsigned char u8UpdateRunning;
// Whether a callback given `event` does its work: on a commit, while no download or update runs.
bool StartsWork(int event);
// The main panel's controls of the link. The port and rate selectors take clicks only while no
// port is connected and nothing runs: the connect toggle stays usable during a download, and
// whatever it reconnects is the port, at the rate, that the download began with. Load FW takes
// clicks only while the port is connected and nothing runs.
void vShowLinkControls(int panel);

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
// The senders: the record's frame with the category pair 01 04 (SetCommand) or 01 06 (SetIRcmd),
// written on ComPort after both queues were flushed. A short write is told only to the
// diagnostic panel ("Commend Transmit Error\n"); the caller's wait then runs out.
void SetCommand(tsCmdPacket cmd);
void SetIRcmd(const tsCmdPacket* cmd);
// The address-set broadcast: 0 when an answer came within the wait and the address it gave is
// 1 to 7 (in s32MachineID), else -1.
int ChkMachineID();

// Every wait for a reply flag runs at most this many event passes.
inline constexpr int kReplyWaitPasses = 50;
// Runs event passes until `flag` is set, looking at it before each pass. `passes` goes on
// counting from where it stands; once it reaches kReplyWaitPasses the wait has run out, without
// a further look. True when the flag was seen set.
bool WaitForFlag(const int& flag, int& passes);

// DSP update.
//
// The chosen image's path, and what the last download read from it: its 12 header bytes, its
// payload from offset 132 (at most 24448 bytes filled) and its 4 version bytes.
extern char path[1024];
extern unsigned char checkFile[12];
extern unsigned char dataBuf[25000];
extern unsigned char version[4];

// Write one DSP block for the first and the second generation of the camera's block loader
// (announced with 88 AB and with 99 AB): 0 when it was written and accepted, 1 when it failed.
int VSK3_FW_Update_Func_Ver2(unsigned int address, const unsigned char* data, unsigned int n);
int VSK3_FW_Update_Func_Ver3(unsigned int address, const unsigned char* data, unsigned int n);

int LoadFW_CB(int panel, int control, int event, void* callbackData, int eventData1,
              int eventData2);
int FWDownload_CB(int panel, int control, int event, void* callbackData, int eventData1,
                  int eventData2);

// Pan/tilt motor update.
//
// The receive state of the loader mode: the chunk of the last call of PT_COMCBFunc (zero-ended),
// the ring of the latest bytes and where the next goes (0 to 127, never reset), the text awaited
// from the controller with its length, and the two flags the handler changes.
inline constexpr unsigned kPtRingSize = 128;
extern unsigned char buf[512];
extern unsigned char u8RecMsgBuf[kPtRingSize];
extern unsigned int u32MsgWrIdx;
extern const char* pCompStr;
extern unsigned char u8CompStrSize;
extern unsigned char
    u8VerifyChksum;  // 1 while the awaited text has not come; the handler clears it
extern unsigned char u8UpdateFailed;  // set by the handler on "Failed"; cleared as an update starts
extern unsigned char u8FailedMsgSize;
// The controller's texts: the echo of the start byte, its prompt for the motor image, its word of
// success, and its refusal, which counts at any stage.
extern const char u8CompString01[];  // "a"
extern const char u8CompString02[];  // "Please apply API code"
extern const char u8CompString03[];  // "QLD Success"
extern const char u8FailedString[];  // "Failed"

// 1: moves the connected port into the loader mode (19200 baud, PT_COMCBFunc receives); any other
// mode: back into the VISCA mode (s32Baudrate, COMCallbackFunction). -1 when no port is connected
// (nothing done) or the port cannot be opened (after its pop-up), else 0.
int PT_Setting_COMPORT(int mode);
// One update of a motor controller with the motor image at `hexPath`, the port in loader mode:
// 0 when the controller took it, -1 when it failed (the panel's failure indicator shows it).
int PT_FW_Update_Proc(const char* hexPath);
// Shows `value` on the pan/tilt panel's progress (negative: 0 and the failure indicator; 0 also
// puts out the done LED and hides the indicator; 360 and more lights the done LED), then runs
// pending draw and system events.
void vUpdateProgress(int value);
// The receive handler of the loader mode: takes at most 128 waiting bytes into the ring, notes the
// awaited text and "Failed" as their last characters arrive, and shows the chunk as received on
// the diagnostic panel.
void PT_COMCBFunc(int portNumber, int eventMask, void* callbackData);

// The panel's Browse and Update buttons.
int Pan_Browse_BT_CB(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int Tilt_Browse_BT_CB(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
int Pan_Update_BT_CB(int panel, int control, int event, void* callbackData, int eventData1,
                     int eventData2);
int Tilt_Update_BT_CB(int panel, int control, int event, void* callbackData, int eventData1,
                      int eventData2);
