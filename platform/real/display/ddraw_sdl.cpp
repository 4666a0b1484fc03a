// The real device's side of DirectDraw, over SDL2. A primary's memory is its
// window's SDL surface (the screen's own pixel format, since SDL's
// framebuffer acceleration is off); offscreen surfaces and back buffers are
// SDL surfaces of that same format, so a blit is a plain or nearest-scaled
// copy, never a conversion. A window surface that SDL replaced (after a
// resize or a mode change) is reported lost to the core; a window too large
// for its surface to be had has none until it is smaller again. A screen
// whose format SDL cannot draw in (8-bit palette, 30-bit colour) still gets a
// primary, for ever lost, that reports the format; the display refuses it.
// Presents onto the primary (Blt, Flip) are paced to the window's refresh
// and skip a picture the window already shows, by the present policy
// (core/present_policy.h, present_shown.cpp, present_pacing_x11.cpp).
#include "core/device.h"
#include "core/stretch_nearest.h"
#include "real/real_internal.h"

namespace {

void FormatOf(const SDL_PixelFormat* f, DDPIXELFORMAT* out) {
  *out = DDPIXELFORMAT{};
  out->dwSize = DDPIXELFORMAT_SIZE;
  out->dwRGBBitCount = (DWORD)f->BytesPerPixel * 8;
  if (f->palette || SDL_ISPIXELFORMAT_INDEXED(f->format)) {
    out->dwFlags = DDPF_PALETTEINDEXED8;
    return;
  }
  out->dwFlags = DDPF_RGB;
  out->dwRBitMask = f->Rmask;
  out->dwGBitMask = f->Gmask;
  out->dwBBitMask = f->Bmask;
  out->dwRGBAlphaBitMask = f->Amask;
}

// The window's surface, unless the window is too large for one.
SDL_Surface* WindowSurface(SDL_Window* sdl) {
  int width = 0, height = 0;
  if (!sdl) return nullptr;
  SDL_GetWindowSize(sdl, &width, &height);
  if ((int64_t)width * height * 4 > real::kMaxSurfaceBytes) return nullptr;
  return SDL_GetWindowSurface(sdl);
}

// The screen's format without its surface: SDL's name for it, or the X
// screen's own format, held in memory of the same pixel size.
bool ScreenFormat(HWND window, Uint32* memory, DDPIXELFORMAT* reported) {
  const Uint32 named = SDL_GetWindowPixelFormat(real::WindowSdl(window));
  if (named != SDL_PIXELFORMAT_UNKNOWN) {
    SDL_PixelFormat* f = SDL_AllocFormat(named);
    if (!f) return false;
    FormatOf(f, reported);
    SDL_FreeFormat(f);
    *memory = named;
    return true;
  }
  if (!real::ScreenVisualFormat(window, reported)) return false;
  static const Uint32 kByPixelSize[] = {SDL_PIXELFORMAT_UNKNOWN, SDL_PIXELFORMAT_INDEX8,
                                        SDL_PIXELFORMAT_RGB565, SDL_PIXELFORMAT_RGB24,
                                        SDL_PIXELFORMAT_ARGB8888};
  const DWORD bytes = reported->dwRGBBitCount / 8;
  *memory = bytes < 5 ? kByPixelSize[bytes] : (Uint32)SDL_PIXELFORMAT_UNKNOWN;
  return *memory != SDL_PIXELFORMAT_UNKNOWN;
}

// The window's screen: its surface's format where it has one.
bool WindowFormat(HWND window, Uint32* memory, DDPIXELFORMAT* reported) {
  if (SDL_Surface* s = WindowSurface(real::WindowSdl(window))) {
    *memory = s->format->format;
    FormatOf(s->format, reported);
    return true;
  }
  return ScreenFormat(window, memory, reported);
}

device::Memory MemoryOf(SDL_Surface* s, bool windowClient) {
  return device::Memory{s, static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch,
                        s->format->BytesPerPixel, windowClient};
}

SDL_Rect SdlRect(const RECT& r) { return SDL_Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
              a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

// SDL's scaled blit, which clips to the destination's clip rectangle (and
// leaves `onto` as drawn).
bool Scaled(SDL_Surface* from, SDL_Rect* source, SDL_Surface* to, SDL_Rect* onto, const RECT& clip) {
  const bool whole = clip.left == 0 && clip.top == 0 && clip.right == to->w && clip.bottom == to->h;
  if (!whole) {
    const SDL_Rect within = SdlRect(clip);
    SDL_SetClipRect(to, &within);
  }
  const bool done = SDL_BlitScaled(from, source, to, onto) == 0;
  if (!whole) SDL_SetClipRect(to, nullptr);
  return done;
}

// What reached the window surface goes to the X server; a window surface
// that cannot be updated is lost. Parts that make up most of the surface go
// as the whole surface, which it holds in full: the X server copies a whole
// image in one piece, about half again as fast as the same pixels in parts.
HRESULT Update(HWND window, SDL_Surface* screen, const SDL_Rect* areas, int count) {
  int64_t drawn = 0;
  for (int i = 0; i < count; ++i) drawn += (int64_t)areas[i].w * areas[i].h;
  const SDL_Rect whole{0, 0, screen->w, screen->h};
  if (3 * drawn >= 2 * (int64_t)screen->w * screen->h) {
    areas = &whole;
    count = 1;
  }
  if (SDL_UpdateWindowSurfaceRects(real::WindowSdl(window), areas, count) != 0) {
    real::WindowSurfaceLost(window);
    return DDERR_SURFACELOST;
  }
  real::PresentSent(window);
  return DD_OK;
}

}  // namespace

bool device::DisplayReady() { return real::VideoReady(); }

bool device::PrimaryShape(HWND window, Shape* shape) {
  SDL_Window* sdl = real::WindowSdl(window);
  Uint32 memory = SDL_PIXELFORMAT_UNKNOWN;
  if (!sdl || !WindowFormat(window, &memory, &shape->format)) return false;
  SDL_GetWindowSize(sdl, &shape->width, &shape->height);
  return true;
}

bool device::PrimaryMemory(HWND window, Memory* memory) {
  SDL_Surface* s = WindowSurface(real::WindowSdl(window));
  if (!s) return false;
  *memory = MemoryOf(s, true);
  return true;
}

void* device::MakeBuffer(HWND window, SurfaceKind, int width, int height) {
  Uint32 memory = SDL_PIXELFORMAT_UNKNOWN;
  DDPIXELFORMAT reported;
  if (!WindowFormat(window, &memory, &reported)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(memory), memory);
  if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // a copy, never a blend
  return s;
}

void device::FreeBuffer(void* buffer) { SDL_FreeSurface(static_cast<SDL_Surface*>(buffer)); }

device::Memory device::BufferMemory(void* buffer) { return MemoryOf(static_cast<SDL_Surface*>(buffer), false); }

bool device::BlitScaled(const Memory& dest, const Memory& source, const RECT& to, const RECT& from,
                        const RECT& clip) {
  SDL_Rect sourceArea = SdlRect(from), destArea = SdlRect(to);
  return Scaled(static_cast<SDL_Surface*>(source.handle), &sourceArea, static_cast<SDL_Surface*>(dest.handle),
                &destArea, clip);
}

// Only what changed since the window last showed a picture is drawn and
// sent, each part by the stretch of the whole picture (core/stretch_nearest.h).
HRESULT device::PresentBlit(HWND window, const Memory& dest, const Memory& source, const RECT& to,
                            const RECT& from, const RECT& clip, const WrittenAreas& written) {
  SDL_Surface* screen = static_cast<SDL_Surface*>(dest.handle);
  SDL_Surface* picture = static_cast<SDL_Surface*>(source.handle);
  const core::PresentPlan plan = real::PresentPlanFor(window, screen, picture, from, to, written);
  static int32_t columns[real::kMaxWindowSide];  // the stretch's table, for one part at a time
  SDL_Rect drawn[core::kMaxPresentAreas];
  int count = 0;
  const bool lock = SDL_MUSTLOCK(screen) || SDL_MUSTLOCK(picture);
  if (lock && (SDL_LockSurface(screen) != 0 || SDL_LockSurface(picture) != 0)) return DDERR_GENERIC;
  for (int i = 0; i < plan.areaCount; ++i) {
    // The X server clips what lies off the screen.
    const RECT part = Intersect(plan.areas[i].dest, clip);
    if (part.right <= part.left || part.bottom <= part.top || part.right - part.left > real::kMaxWindowSide)
      continue;
    core::StretchNearest(static_cast<const uint8_t*>(picture->pixels), picture->pitch, from,
                         static_cast<uint8_t*>(screen->pixels), screen->pitch, to, part, dest.bytesPerPixel,
                         columns);
    drawn[count++] = SdlRect(part);
  }
  if (lock) {
    SDL_UnlockSurface(picture);
    SDL_UnlockSurface(screen);
  }
  return count ? Update(window, screen, drawn, count) : DD_OK;
}

// The first back buffer is copied onto the window; the chain stays as it is.
HRESULT device::PresentFlip(HWND window, const Memory& front, void* const* chain, int) {
  SDL_Surface* screen = static_cast<SDL_Surface*>(front.handle);
  SDL_Surface* back = static_cast<SDL_Surface*>(chain[0]);
  const RECT whole{0, 0, screen->w, screen->h};
  // A flip chain's buffers trade places, so what changed is always found by
  // comparing.
  device::WrittenAreas unknown{};
  unknown.whole = true;
  const core::PresentPlan plan = real::PresentPlanFor(window, screen, back, whole, whole, unknown);
  SDL_Rect drawn[core::kMaxPresentAreas];
  for (int i = 0; i < plan.areaCount; ++i) {
    SDL_Rect from = SdlRect(plan.areas[i].source);
    drawn[i] = SdlRect(plan.areas[i].dest);
    if (SDL_BlitSurface(back, &from, screen, &drawn[i]) != 0) return DDERR_GENERIC;
  }
  return plan.areaCount ? Update(window, screen, drawn, plan.areaCount) : DD_OK;
}

// Once it has done its work, a present waits for the window's next
// refresh: the caller's loop runs at most once per refresh, also while
// nothing is drawn.
void device::PresentEnded(HWND window) { real::PresentPace(window); }

// Straight to the server: it is no picture, so the record of what the
// window shows of one stays as it is.
HRESULT device::PresentArea(HWND window, const Memory&, const RECT& area) {
  const SDL_Rect shown = SdlRect(area);
  if (shown.w <= 0 || shown.h <= 0) return DD_OK;
  if (SDL_UpdateWindowSurfaceRects(real::WindowSdl(window), &shown, 1) != 0) {
    real::WindowSurfaceLost(window);
    return DDERR_SURFACELOST;
  }
  return DD_OK;
}

int device::DisplayModes(HWND window, Mode* modes, int capacity) {
  SDL_Window* sdl = real::WindowSdl(window);
  const int display = sdl ? SDL_GetWindowDisplayIndex(sdl) : -1;
  if (display < 0) return -1;
  int count = SDL_GetNumDisplayModes(display);
  if (count > capacity) count = capacity;
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    modes[i] = SDL_GetDisplayMode(display, i, &mode) == 0
                   ? Mode{mode.w, mode.h, (int)SDL_BYTESPERPIXEL(mode.format) * 8}
                   : Mode{0, 0, 0};
  }
  return count;
}

// The window takes the whole screen at the mode; focus is what makes the
// program active.
bool device::EnterDisplayMode(HWND window, int index) {
  SDL_Window* sdl = real::WindowSdl(window);
  const int display = sdl ? SDL_GetWindowDisplayIndex(sdl) : -1;
  SDL_DisplayMode mode{};
  if (display < 0 || SDL_GetDisplayMode(display, index, &mode) != 0) return false;
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_GetDisplayBounds(display, &bounds);
  SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
  SDL_SetWindowSize(sdl, mode.w, mode.h);
  bool entered = SDL_SetWindowDisplayMode(sdl, &mode) == 0;
  if (entered) {
    SDL_ShowWindow(sdl);
    entered = SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) == 0;
  }
  if (entered) {
    SDL_RaiseWindow(sdl);
    SDL_SetWindowInputFocus(sdl);
    real::WindowSurfaceLost(window);
  }
  real::WindowReport(window);
  return entered;
}

void device::LeaveDisplayMode(HWND window) {
  if (SDL_Window* sdl = real::WindowSdl(window)) SDL_SetWindowFullscreen(sdl, 0);
  real::WindowSurfaceLost(window);
  real::WindowReport(window);
}
