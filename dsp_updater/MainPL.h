// The panels and controls of "MainPL.uir", by the numbers the file gives them.
#pragma once

// Diagnostic panel.
inline constexpr int DEBUG_PANEL = 1;
inline constexpr int DEBUG_TEXTBOX = 2;

// Main panel.
inline constexpr int MAIN_PANEL = 2;
inline constexpr int MAIN_AUX_BUTTON = 2;  // the pan/tilt button
inline constexpr int MAIN_FILE_PATH = 3;
inline constexpr int MAIN_LED_FAIL = 4;
inline constexpr int MAIN_LED_BUSY = 5;
inline constexpr int MAIN_LED_PASS = 6;
inline constexpr int MAIN_BTN_DOWNLOAD = 7;
inline constexpr int MAIN_RING_BAUD = 8;
inline constexpr int MAIN_TOGGLE_CONNECT = 9;
inline constexpr int MAIN_RING_COMPORT = 11;
inline constexpr int MAIN_TEXT_PROGRESS = 14;
inline constexpr int MAIN_BTN_LOAD_FW = 15;
inline constexpr int MAIN_BTN_QUIT = 16;

// Pan/tilt motor update panel.
inline constexpr int PT_PANEL = 3;
inline constexpr int PT_AUX_BUTTON_2 = 2;  // the pan Browse button
inline constexpr int PT_BTN_TILT_UPDATE = 3;
inline constexpr int PT_BTN_PAN_UPDATE = 4;
inline constexpr int PT_AUX_BUTTON_5 = 5;  // the tilt Browse button
inline constexpr int PT_TILT_FILE_PATH = 6;
inline constexpr int PT_PAN_FILE_PATH = 7;
inline constexpr int PT_IND_FAIL = 8;
inline constexpr int PT_LED_DONE = 9;
inline constexpr int PT_PROGRESS = 10;
