#include "platform/gui/font_face.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gui {
namespace {

// Regular fonts installed where fontconfig does not look by default: Debian's fonts-wine keeps a
// Tahoma with that family's metrics in Wine's own folder.
const std::map<std::string, std::string> kFilesOutsideTheIndex = {
    {"Tahoma", "/usr/share/wine/fonts/tahoma.ttf"},
};

bool FontconfigHasFamily(const std::string& family) {
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                  FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> familyOnly(
      FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
  if (!pattern || !familyOnly ||
      !FcPatternAddString(pattern.get(), FC_FAMILY,
                          reinterpret_cast<const FcChar8*>(family.c_str()))) {
    return false;
  }
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
      FcFontList(nullptr, pattern.get(), familyOnly.get()), FcFontSetDestroy);
  return fonts && fonts->nfont > 0;
}

// Before FLTK opens a font of the family: fontconfig then finds it for every later match.
void MakeFamilyKnown(const std::string& family) {
  const auto file = kFilesOutsideTheIndex.find(family);
  if (file == kFilesOutsideTheIndex.end() || FontconfigHasFamily(family)) return;
  FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file->second.c_str()));
}

}  // namespace

Fl_Font FontFace(const std::string& family) {
  static std::map<std::string, Fl_Font> faces;
  static std::vector<std::unique_ptr<std::string>> names;  // FLTK keeps the pointer
  if (auto known = faces.find(family); known != faces.end()) return known->second;
  MakeFamilyKnown(family);
  // A leading blank: the regular style, whatever letter the family name starts with.
  names.push_back(std::make_unique<std::string>(" " + family));
  const Fl_Font face = static_cast<Fl_Font>(FL_FREE_FONT + faces.size());
  Fl::set_font(face, names.back()->c_str());
  faces.emplace(family, face);
  return face;
}

}  // namespace gui
