// The port list of the main window, built once from the system's serial port key.
#pragma once

#include "platform/vcl/combo_box.h"

// Adds the number of each port the system lists whose name has a digit 1 to 9 as its fourth
// character and that opens at this moment, in the system's order, and selects the first; the box
// keeps its text when none is found.
void ListComPorts(vcl::TComboBox& box);
