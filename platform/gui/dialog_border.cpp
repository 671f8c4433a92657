#include "platform/gui/dialog_border.h"

#include <FL/x.H>

namespace gui {
namespace {

// The Motif window manager hints (_MOTIF_WM_HINTS), which window managers still read for the
// buttons and functions they offer.
constexpr long kHintFunctions = 1;
constexpr long kHintDecorations = 2;
constexpr long kFunctionMove = 4;
constexpr long kFunctionClose = 32;
constexpr long kDecorBorder = 2;
constexpr long kDecorTitle = 8;
constexpr long kDecorMenu = 16;

}  // namespace

void KeepDialogBorder(Fl_Window& window) {
  const Window xid = fl_xid(&window);
  if (xid == 0) return;
  // flags, functions, decorations, input mode, status
  const long hints[5] = {kHintFunctions | kHintDecorations, kFunctionMove | kFunctionClose,
                         kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
  const Atom motifHints = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(fl_display, xid, motifHints, motifHints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
  XFlush(fl_display);
}

}  // namespace gui
