// The run's COM port: opening, line settings and closing, all on the GUI thread.
#pragma once

#include <cstdint>

#include "download_tool/run_state.h"

// Mode 1 opens "\\.\COM<ComPortNo>" at ComBaudRate; any other mode closes the port if it is open.
// 0 on success; -1 when the port cannot be opened ("Comport cannot open!!") or refuses the rate
// ("Config Baudrate Error!!", the port is closed again). Closing always gives 0.
int OpenComPort(TRunState& run, uint8_t mode);

// Baud rate, 8 data bits, no parity, one stop bit; every other setting stays as the driver has
// it. 0 on success, -1 when the port refuses.
int SetComBaudRate(TRunState& run, int baud);
