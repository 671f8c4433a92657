// The DSP update: choosing the image and downloading it.
#include "dsp_updater/Main.h"

int LoadFW_CB(int, int, int, void*, int, int) {
  return 0;
}

int FWDownload_CB(int, int, int, void*, int, int) {
  return 0;
}
