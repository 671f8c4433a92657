// The connection to the display, which every window needs.
#pragma once

namespace cvi {

// Opens it unless it is open; false when there is none.
bool OpenDisplay();

}  // namespace cvi
