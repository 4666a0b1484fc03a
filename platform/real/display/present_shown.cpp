// What the window shows: a copy, at 1 x, of the last picture sent to it, with
// the way it was drawn (window, surface, rectangles), and the window events
// since that may have spoilt it (exposure, showing, moving, resizing,
// restoring), counted by an SDL event watch. What to send follows from these
// by the present policy (core/present_policy.h); this file only measures.
//
// A picture whose writer named the rectangles it wrote (locks of
// rectangles) is taken at its word: nothing is compared, and only their
// images are drawn and sent. A picture written whole (a lock of all of it)
// is compared with the record instead: row by row, each row that differs
// copied into the record as it goes, so an unchanged picture costs one read
// of each, and a changed one no more than that plus the changed rows. A
// record that fell behind the window (rectangles sent since) is not
// compared with but taken again whole.
#include <cstring>
#include <vector>

#include "real/real_internal.h"

namespace {

struct Shown {
  bool valid;  // what was last sent is what the window shows
  bool recordHeld;  // `pixels` hold the picture as it was last sent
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

// A picture of another format or size: nothing sent of it yet, no record.
void Measure(SDL_Surface* picture) {
  if (picture->format->format == shown.format && picture->w == shown.width && picture->h == shown.height)
    return;
  shown.format = picture->format->format;
  shown.width = picture->w;
  shown.height = picture->h;
  shown.rowBytes = picture->w * picture->format->BytesPerPixel;
  shown.pixels.assign((size_t)shown.rowBytes * (size_t)picture->h, 0);
  shown.valid = shown.recordHeld = false;
}

// Brings the record's pixels to `picture`'s; the rows that differed, across
// the picture's width (empty: none). Without a record, every row.
RECT CompareAndCopy(SDL_Surface* picture) {
  const int rowBytes = shown.rowBytes;
  int first = 0, last = 0;
  const uint8_t* from = static_cast<const uint8_t*>(picture->pixels);
  uint8_t* to = shown.pixels.data();
  for (int r = 0; r < picture->h; ++r, from += picture->pitch, to += rowBytes) {
    if (shown.recordHeld && std::memcmp(to, from, (size_t)rowBytes) == 0) continue;
    std::memcpy(to, from, (size_t)rowBytes);
    if (first == last) first = r;
    last = r + 1;
  }
  shown.recordHeld = true;
  return RECT{0, first, picture->w, last};
}

}  // namespace

core::PresentPlan real::PresentPlanFor(HWND window, SDL_Surface* screen, SDL_Surface* picture,
                                       const RECT& source, const RECT& dest,
                                       const device::WrittenAreas& written) {
  if (!shown.watching) {
    SDL_AddEventWatch(Watch, nullptr);
    shown.watching = true;
  }
  SDL_Window* sdl = WindowSdl(window);
  const core::PresentWay way{sdl ? SDL_GetWindowID(sdl) : 0, WindowSurfaceGeneration(window), screen,
                             source, dest};
  Measure(picture);  // leaves nothing sent for a new format or size
  unsigned spoilt = shown.spoilt | core::PresentWayChanges(shown.way, way);
  if (!shown.valid) spoilt |= core::kSpoiltNothingSent;
  core::PresentPlan plan;
  if (written.whole) {
    plan = core::PresentChoose(spoilt, CompareAndCopy(picture), source, dest);
  } else {
    if (written.count > 0) shown.recordHeld = false;  // the record does not follow rectangles
    plan = core::PresentChooseAreas(spoilt, written.areas, written.count, source, dest);
  }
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
