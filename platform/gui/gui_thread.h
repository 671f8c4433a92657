// The one thread that runs the windows. Every other thread reaches the windows only through
// requests carried to it (see message_box.h).
#pragma once

namespace gui {

// Makes the calling thread the GUI thread for the life of the process, unless a thread already
// is; call it before any worker starts.
void BecomeGuiThread();

// True on the GUI thread. When no thread has become the GUI thread yet, the calling thread
// becomes it.
bool OnGuiThread();

}  // namespace gui
