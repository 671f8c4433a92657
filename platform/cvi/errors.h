// The engine's error results: every operation that can fail returns one of these negative
// numbers, and 0 (or a count) when it succeeded.
#pragma once

namespace cvi {

// User interface.
inline constexpr int kErrorPanelFile = -1;      // missing or broken panel file, or no such panel
inline constexpr int kErrorNoSuchPanel = -2;    // not the handle of a loaded panel
inline constexpr int kErrorNoSuchControl = -3;  // the panel has no control of that number
inline constexpr int kErrorNoSuchAttribute = -4;
inline constexpr int kErrorWrongValueType = -5;  // a text for a number or the reverse; a button
inline constexpr int kErrorBadValue = -6;        // e.g. a selector value no item has
inline constexpr int kErrorBadArgument = -7;
inline constexpr int kErrorTextTooLong = -8;  // the text does not fit the caller's buffer
inline constexpr int kErrorNoDisplay = -9;

// RS-232 library.
inline constexpr int kErrorPortNumber = -20;  // outside 1 to 255
inline constexpr int kErrorPortNotOpen = -21;
inline constexpr int kErrorCannotOpenPort = -22;   // missing, held elsewhere, or no terminal
inline constexpr int kErrorSettingsRefused = -23;  // the driver took not all of the settings
inline constexpr int kErrorWriteFailed = -24;      // nothing written: the device has gone away
inline constexpr int kErrorReadFailed = -25;

// Utility library.
inline constexpr int kErrorNoProgramFolder = -30;  // the program's own path cannot be read

}  // namespace cvi
