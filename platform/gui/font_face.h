// The fonts windows are drawn in, by family name. GUI thread only.
#pragma once

#include <FL/Enumerations.H>

#include <string>

namespace gui {

// FLTK's face for the regular style of `family` ("Tahoma"). Where fontconfig knows no font of
// that family, it draws with the one it substitutes.
Fl_Font FontFace(const std::string& family);

}  // namespace gui
