// What the window shows: a copy, at 1 x, of the last picture sent to it, with
// the way it was drawn (window, surface, rectangles), and the window events
// since that may have spoilt it (exposure, showing, moving, resizing,
// restoring), counted by an SDL event watch. What to send follows from these
// by the present policy (core/present_policy.h); this file only measures.
//
// The comparison runs row by row and copies each row that differs into the
// record as it goes, so an unchanged picture costs one read of each, and a
// changed one no more than that plus the changed rows.
#include <cstring>
#include <vector>

#include "real/real_internal.h"

namespace {

struct Shown {
  bool valid;  // the record is what the window shows
  bool watching;
  core::PresentWay way;  // of the last send
  unsigned spoilt;       // core::PresentSpoilt events since then; SDL calls the watch on the main thread
  Uint32 format;
  int width, height, rowBytes;
  std::vector<uint8_t> pixels;  // width x height, rows rowBytes apart
  bool distinct;                // the picture being sent differs from the one before
};
Shown shown;

int Watch(void*, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT) return 1;
  switch (e->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      shown.spoilt |= core::kSpoiltExposed;
      break;
    case SDL_WINDOWEVENT_MOVED:
      shown.spoilt |= core::kSpoiltMoved;
      break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      shown.spoilt |= core::kSpoiltResized;
      break;
    default:
      break;
  }
  return 1;
}

// Brings the record's pixels to `picture`'s; the rows that differed, across
// the picture's width (empty: none).
RECT CompareAndCopy(SDL_Surface* picture) {
  const int rowBytes = picture->w * picture->format->BytesPerPixel;
  if (picture->format->format != shown.format || picture->w != shown.width ||
      picture->h != shown.height) {
    shown.format = picture->format->format;
    shown.width = picture->w;
    shown.height = picture->h;
    shown.rowBytes = rowBytes;
    shown.pixels.assign((size_t)rowBytes * (size_t)picture->h, 0);
    shown.valid = false;
  }
  int first = 0, last = 0;
  const uint8_t* from = static_cast<const uint8_t*>(picture->pixels);
  uint8_t* to = shown.pixels.data();
  for (int r = 0; r < picture->h; ++r, from += picture->pitch, to += rowBytes) {
    if (std::memcmp(to, from, (size_t)rowBytes) == 0) continue;
    std::memcpy(to, from, (size_t)rowBytes);
    if (first == last) first = r;
    last = r + 1;
  }
  return RECT{0, first, picture->w, last};
}

}  // namespace

core::PresentPlan real::PresentPlanFor(HWND window, SDL_Surface* screen, SDL_Surface* picture,
                                       const RECT& source, const RECT& dest) {
  if (!shown.watching) {
    SDL_AddEventWatch(Watch, nullptr);
    shown.watching = true;
  }
  SDL_Window* sdl = WindowSdl(window);
  const core::PresentWay way{sdl ? SDL_GetWindowID(sdl) : 0, WindowSurfaceGeneration(window), screen,
                             source, dest};
  const RECT changed = CompareAndCopy(picture);  // leaves the record invalid for a new format or size
  unsigned spoilt = shown.spoilt | core::PresentWayChanges(shown.way, way);
  if (!shown.valid) spoilt |= core::kSpoiltNothingSent;
  const core::PresentPlan plan = core::PresentChoose(spoilt, changed, source, dest);
  if (plan.send == core::kSendNothing) return plan;

  shown.valid = false;  // until the send is done
  shown.way = way;
  shown.spoilt = 0;
  shown.distinct = plan.distinct;
  return plan;
}

void real::PresentSent(HWND) {
  shown.valid = true;
  PresentStatsSent(shown.distinct);
}
