// Opening the files the program reads and writes: the settings file, the DSP image, the motor
// images and the pan/tilt controller's loader.
#pragma once

#include <cstdio>

// As cvi::fopen, but only a regular file, or nothing yet, is taken. Anything else standing at
// `path`, through a link or not, is left alone and gives null: opening a FIFO waits for a peer
// that may never come, while no event runs; a device may give bytes without end, or wait for
// them; and neither is a place for settings.
std::FILE* OpenRegularFile(const char* path, const char* mode);
