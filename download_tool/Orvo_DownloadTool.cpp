// The main program.
#include "download_tool/program_start.h"

int main() {
  return WinMain();
}
