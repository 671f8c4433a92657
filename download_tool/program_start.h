// The start of the main program: the application object, its one window and the message loop.
#pragma once

// Runs the program until its window is closed. An exception that escapes the start is shown by
// the application object's exception display, and the program ends. Returns 0 in every case.
int WinMain();
