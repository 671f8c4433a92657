// Runs an event handler the way the message loop does: an exception that escapes it is shown by
// the application object's exception display, and the loop goes on.
#pragma once

#include "platform/vcl/component.h"

namespace vcl {

void CallEvent(const TNotifyEvent& handler, TObject* Sender);

}  // namespace vcl
