#include "download_tool/timer_slack.h"

#include <sys/prctl.h>

void UseLeastTimerSlack() {
  prctl(PR_SET_TIMERSLACK, 1UL);  // 1 ns; 0 would mean the default
}
