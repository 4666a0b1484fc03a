// What the window shows: a copy, at 1 x, of the last picture sent to it, with
// everything that decided how it was drawn (window, surface, rectangles).
// A present of the same picture in the same way is skipped: no scaling, no X
// request. Window events that can spoil what the X server shows (exposure,
// showing, moving, resizing, restoring) are counted by an SDL event watch;
// any of them since the last send makes the next present draw again.
//
// The comparison runs row by row and copies each row that differs into the
// record as it goes, so an unchanged picture costs one read of each, and a
// changed one no more than that plus the changed rows. When nothing but the
// picture changed, only the band of rows that differ is drawn and sent, as
// long as the stretch maps each row onto whole rows (1 x, 2 x, 4 x), so that
// the band comes out exactly as it would in a whole blit.
#include <cstring>
#include <vector>

#include "real/real_internal.h"

namespace {

struct Shown {
  bool valid;  // the record is what the window shows
  bool watching;
  Uint32 sdlId;
  unsigned generation;
  SDL_Surface* screen;
  unsigned damage;  // damageCount when sent
  SDL_Rect source, dest;
  Uint32 format;
  int width, height, rowBytes;
  std::vector<uint8_t> pixels;  // width x height, rows rowBytes apart
  bool changed;                 // the picture being sent differs from the one before
};
Shown shown;
unsigned damageCount = 0;  // window events that spoil what is shown; SDL calls the watch on the main thread

int Watch(void*, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT) return 1;
  switch (e->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      ++damageCount;
      break;
    default:
      break;
  }
  return 1;
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Brings the record's pixels to `picture`'s; rows [*first, *last) are those
// that differed (first == last: none).
void CompareAndCopy(SDL_Surface* picture, int* first, int* last) {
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
  *first = *last = 0;
  const uint8_t* from = static_cast<const uint8_t*>(picture->pixels);
  uint8_t* to = shown.pixels.data();
  for (int r = 0; r < picture->h; ++r, from += picture->pitch, to += rowBytes) {
    if (std::memcmp(to, from, (size_t)rowBytes) == 0) continue;
    std::memcpy(to, from, (size_t)rowBytes);
    if (*first == *last) *first = r;
    *last = r + 1;
  }
}

// The rows of `source` between first and last, and where they land in
// `dest`, when the stretch maps each source row onto a whole number of
// destination rows: then drawing them alone gives the same pixels as
// drawing all. False otherwise.
bool Band(const SDL_Rect& source, const SDL_Rect& dest, int first, int last, SDL_Rect* bandSource,
          SDL_Rect* bandDest) {
  if (source.h <= 0 || dest.h % source.h != 0) return false;
  const int factor = dest.h / source.h;
  const int top = first > source.y ? first - source.y : 0;
  const int bottom = last < source.y + source.h ? last - source.y : source.h;
  if (top >= bottom) return false;
  *bandSource = SDL_Rect{source.x, source.y + top, source.w, bottom - top};
  *bandDest = SDL_Rect{dest.x, dest.y + top * factor, dest.w, (bottom - top) * factor};
  return true;
}

}  // namespace

bool real::PresentAlreadyShown(HWND window, SDL_Surface* screen, SDL_Surface* picture,
                               const SDL_Rect source, const SDL_Rect dest, SDL_Rect* drawSource,
                               SDL_Rect* drawDest) {
  if (!shown.watching) {
    SDL_AddEventWatch(Watch, nullptr);
    shown.watching = true;
  }
  *drawSource = source;
  *drawDest = dest;
  SDL_Window* sdl = WindowSdl(window);
  const Uint32 id = sdl ? SDL_GetWindowID(sdl) : 0;
  const unsigned generation = WindowSurfaceGeneration(window);
  const bool sameWay = shown.valid && id == shown.sdlId && generation == shown.generation &&
                       screen == shown.screen && damageCount == shown.damage &&
                       SameRect(source, shown.source) && SameRect(dest, shown.dest);
  const bool wasValid = shown.valid;
  int first, last;
  CompareAndCopy(picture, &first, &last);
  const bool samePicture = first == last && wasValid;
  if (sameWay && samePicture) return true;
  // Only the rows that changed, when nothing else spoilt the rest.
  if (sameWay) Band(source, dest, first, last, drawSource, drawDest);

  shown.valid = false;  // until the send is done
  shown.sdlId = id;
  shown.generation = generation;
  shown.screen = screen;
  shown.damage = damageCount;
  shown.source = source;
  shown.dest = dest;
  shown.changed = !samePicture;
  return false;
}

void real::PresentSent(HWND) {
  shown.valid = true;
  PresentStatsSent(shown.changed);
}
