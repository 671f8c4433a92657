// The DSP phase of a run: the image's tests, the probe block, the 382 blocks and the two version
// words.
#pragma once

#include <cstdint>

#include "download_tool/run_state.h"

// `image` holds the whole file of `size` bytes. 0 when every block and both version words went
// through; -1 when a block failed three attempts or a version word four ("Write Version is not
// correct!!" / "Write Version is not correct !!"); -3 when the image was refused ("This is not DSP
// File !!", "DSP File Size Error !!") or the probe failed ("It's communication Error !!").
int DSP_FW_Update(TRunState& run, const uint8_t* image, int size);

// One block: the announce 81 01 04 99 AB FF with its completion, then the block packet and its
// reply. 0 when the camera accepted the block, else -1.
int VSK3_FW_Update_Func_Ver3(TRunState& run, uint16_t address, const uint8_t* data, unsigned n);
