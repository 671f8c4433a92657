// The pan/tilt motor update: choosing the motor images and updating the controllers.
#include "dsp_updater/Main.h"

int Pan_Browse_BT_CB(int, int, int, void*, int, int) {
  return 0;
}

int Tilt_Browse_BT_CB(int, int, int, void*, int, int) {
  return 0;
}

int Pan_Update_BT_CB(int, int, int, void*, int, int) {
  return 0;
}

int Tilt_Update_BT_CB(int, int, int, void*, int, int) {
  return 0;
}
