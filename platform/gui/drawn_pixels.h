// What a window draws, in pixels: for tests under a display.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Window.H>

#include <functional>
#include <string>
#include <vector>

namespace gui {

// A window drawn offscreen, as it is now.
struct DrawnPixels {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // rows from the top

  // Darker than the middle grey: text, marks and the darkest edges.
  bool Dark(int x, int y) const;
};
DrawnPixels Draw(Fl_Window& window);

// The ink of one thing: the window drawn twice, as it is and with that thing taken away; the
// pixels that differ are its ink.

// The box around the pixels that differ, in window coordinates; empty when none does.
struct Ink {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive

  bool Empty() const { return right < left; }
  int Width() const { return Empty() ? 0 : right - left + 1; }
  int Height() const { return Empty() ? 0 : bottom - top + 1; }
  bool Inside(int x, int y, int w, int h) const {
    return !Empty() && left >= x && top >= y && right < x + w && bottom < y + h;
  }
};

// The ink of what `takeAway` removes from `window` (`putBack` restores it).
Ink InkOf(Fl_Window& window, const std::function<void()>& takeAway,
          const std::function<void()>& putBack);

// The ink of `text` drawn alone in `face` at `size`, measured from the text's drawing origin.
Ink InkOfText(const std::string& text, Fl_Font face, int size);

}  // namespace gui
