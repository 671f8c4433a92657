// The serial link and the VISCA channel: the connect toggle.
#include "dsp_updater/Main.h"

int Connect(int, int, int, void*, int, int) {
  return 0;
}
