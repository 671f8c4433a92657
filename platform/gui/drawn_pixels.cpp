/*
 * Renders a window or a text into an offscreen FLTK image surface and copies out the RGB bytes.
 * InkOf and InkOfText each draw twice, once with and once without the thing measured. Difference
 * then bounds the pixels that differ with an Ink box.
 */
#include "platform/gui/drawn_pixels.h"

#include <FL/Fl_Image_Surface.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <memory>
#include <vector>

namespace gui {
namespace {

using Pixels = std::vector<unsigned char>;  // RGB rows

// Drawing goes to the surface until the display device is made current again before returning; the
// copy takes w*h*3 bytes from the image's first data buffer.
Pixels Draw(int w, int h, const std::function<void(Fl_Image_Surface&)>& draw) {
  Fl_Image_Surface surface(w, h);
  surface.set_current();
  draw(surface);
  std::unique_ptr<Fl_RGB_Image> image(surface.image());
  Fl_Display_Device::display_device()->set_current();
  const auto* data = reinterpret_cast<const unsigned char*>(image->data()[0]);
  return Pixels(data, data + static_cast<std::size_t>(w) * h * 3);
}

// The first differing pixel seeds the box and later ones widen it. Coordinates are shifted by the
// origin, so with origin (20, 30) a difference at (21, 25) counts as (1, -5). When no pixel
// differs, the empty default box is returned.
Ink Difference(const Pixels& a, const Pixels& b, int w, int h, int originX, int originY) {
  Ink ink;
  bool any = false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 3;
      if (a[at] == b[at] && a[at + 1] == b[at + 1] && a[at + 2] == b[at + 2]) continue;
      const int px = x - originX;
      const int py = y - originY;
      if (!any) ink = {px, py, px, py};
      any = true;
      ink.left = std::min(ink.left, px);
      ink.top = std::min(ink.top, py);
      ink.right = std::max(ink.right, px);
      ink.bottom = std::max(ink.bottom, py);
    }
  }
  return ink;
}

}  // namespace

bool DrawnPixels::Dark(int x, int y) const {
  const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
  // Mid grey (128, 128, 128) sums to exactly 384, so it is not dark.
  return rgb[at] + rgb[at + 1] + rgb[at + 2] < 3 * 0x80;
}

DrawnPixels Draw(Fl_Window& window) {
  fl_open_display();
  return {window.w(), window.h(),
          Draw(window.w(), window.h(),
               [&window](Fl_Image_Surface& surface) { surface.draw(&window); })};
}

Ink InkOf(Fl_Window& window, const std::function<void()>& takeAway,
          const std::function<void()>& putBack) {
  fl_open_display();
  const int w = window.w();
  const int h = window.h();
  const auto drawWindow = [&window](Fl_Image_Surface& surface) { surface.draw(&window); };
  // The window is drawn whole before takeAway and again after it; putBack runs before the
  // comparison, so the window is left as it was.
  const Pixels whole = Draw(w, h, drawWindow);
  takeAway();
  const Pixels without = Draw(w, h, drawWindow);
  putBack();
  return Difference(whole, without, w, h, 0, 0);
}

Ink InkOfText(const std::string& text, Fl_Font face, int size) {
  fl_open_display();
  fl_font(face, size);
  // A margin of twice the size on every side keeps glyphs that reach past the measured width or
  // height on the surface; at size 10 that is 20 pixels.
  const int margin = 2 * size;
  const int w = static_cast<int>(fl_width(text.c_str())) + 2 * margin;
  const int h = fl_height() + 2 * margin;
  // The baseline sits one font height minus the descent below the top margin; the margin and the
  // baseline become the origin of the result.
  const int baseline = margin + fl_height() - fl_descent();
  const auto background = [w, h](Fl_Image_Surface&) {
    fl_color(FL_WHITE);
    fl_rectf(0, 0, w, h);
  };
  const Pixels blank = Draw(w, h, background);
  const Pixels drawn = Draw(w, h, [&](Fl_Image_Surface& surface) {
    background(surface);
    fl_color(FL_BLACK);
    fl_font(face, size);
    fl_draw(text.c_str(), margin, baseline);
  });
  return Difference(drawn, blank, w, h, margin, baseline);
}

}  // namespace gui
