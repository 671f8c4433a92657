// The main program.
#include "download_tool/program_start.h"
#include "download_tool/timer_slack.h"

int main() {
  UseLeastTimerSlack();
  return WinMain();
}
