// A frame of which only some rectangles changed: only those are converted,
// each in a lock of its own, which tells the present what to draw and send
// (IDirectDrawSurface::Blt); and while none of the window can be seen
// nothing is converted at all.
#include "display/display.h"
#include "display/display_internal.h"

namespace {

// The rectangle within the picture; empty when it lies outside.
RECT WithinPicture(const RECT& r, int32_t width, int32_t height) {
  RECT c{r.left > 0 ? r.left : 0, r.top > 0 ? r.top : 0, r.right < width ? r.right : width,
         r.bottom < height ? r.bottom : height};
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  return c;
}

}  // namespace

int DisplayUpdateChanged(const Pixel32* pixels, const RECT* changed, int count) {
  DisplayState& s = displayState;
  // A flip chain's buffers take turns, so each takes whole pictures.
  if (!s.windowed || count < 0 || (count > 0 && !changed)) return DisplayUpdate(pixels);
  displayPicture = pixels;  // what a "Save picture" among the messages below saves
  DisplayPumpMessages();

  if (s.primary) s.primary->Restore();
  if (s.offscreen) {
    if (s.offscreen->IsLost() == DDERR_SURFACELOST) displayConverted = nullptr;  // what it held is gone
    s.offscreen->Restore();
  }
  if (!s.drawTarget || !s.converter) return 0;

  if (!DisplayPictureSeen()) {
    displayConverted = nullptr;  // it falls behind the picture from now on
  } else {
    const RECT whole{0, 0, s.imageWidth, s.imageHeight};
    const bool all = displayConverted != pixels || count > kDisplayMaxAreas;
    for (int i = 0; i < (all ? 1 : count); ++i) {
      const RECT r = WithinPicture(all ? whole : changed[i], s.imageWidth, s.imageHeight);
      if (r.right == r.left || r.bottom == r.top) continue;
      if (!DisplayConvert(pixels, &r)) {
        displayConverted = nullptr;
        return 0;
      }
    }
    displayConverted = pixels;
  }

  // Drawn only where the window can be seen; it paces the caller all the same.
  DisplayPresent();
  Sleep(0);
  return 1;
}
