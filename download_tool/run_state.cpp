/*
 * Defines the program-wide port flag and the "no phase yet" marker.
 */
#include "download_tool/run_state.h"

bool ComPortOpened = false;
uint8_t LastPhase = 0xFF;
