// Our "ddraw.dll" over SDL2. The primary surface is the window's SDL surface
// (the screen's own pixel format, since SDL's framebuffer acceleration is
// off); offscreen surfaces and back buffers are SDL surfaces of that same
// format, so a blit is a plain or nearest-scaled copy, never a conversion.
// A window surface that SDL replaced (after a resize or a mode change) makes
// the primary lost until Restore fetches the new one; so does a window too
// large for its surface to be had, until it is smaller again. A screen whose
// format SDL cannot draw in (8-bit palette, 30-bit colour) still gets a
// primary, for ever lost, that reports the format; the display refuses it.
// Presents onto the primary (Blt, Flip) are paced to the window's refresh
// and skip a picture the window already shows (present_real.h).
#include "display_real.h"
#include "core/device_modules.h"
#include "present_real.h"

namespace {

constexpr int kMaxChildren = 16;
constexpr int kMaxBackBuffers = 3;

class RealDirectDraw;

class RealClipper final : public IDirectDrawClipper {
 public:
  explicit RealClipper(RealDirectDraw* o) : owner(o) {}
  RealDirectDraw* owner;
  HWND window = nullptr;

  ULONG Release() override;
  HRESULT SetHWnd(DWORD, HWND target) override {
    if (!real::WindowSdl(target)) return DDERR_INVALIDPARAMS;
    window = target;
    return DD_OK;
  }
};

enum Kind { kPrimary, kOffscreen, kBackBuffer };

class RealSurface final : public IDirectDrawSurface {
 public:
  RealSurface(RealDirectDraw* o, Kind k) : owner(o), kind(k) {}
  RealDirectDraw* owner;
  Kind kind;
  HWND window = nullptr;          // a primary's window
  SDL_Surface* screen = nullptr;  // a primary's window surface, while generation holds
  unsigned generation = 0;
  SDL_Surface* own = nullptr;  // offscreen and back buffers
  DDPIXELFORMAT format{};
  RealClipper* clipper = nullptr;
  RealSurface* backBuffers[kMaxBackBuffers] = {};
  int backBufferCount = 0;
  bool locked = false;

  // The pixels to work on, or null while lost.
  SDL_Surface* Pixels() const {
    if (kind != kPrimary) return own;
    if (!real::WindowSdl(window) || generation != real::WindowSurfaceGeneration(window)) return nullptr;
    return screen;
  }

  ULONG Release() override;
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) override;
  HRESULT GetPixelFormat(DDPIXELFORMAT* out) override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(void* surfaceData) override;
  HRESULT Restore() override;
  HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags,
              DDBLTFX* effects) override;
  HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override;
  HRESULT SetClipper(IDirectDrawClipper* c) override;
};

class RealDirectDraw final : public IDirectDraw {
 public:
  DWORD level = 0;
  HWND window = nullptr;
  bool modeSet = false;
  Uint32 displayFormat = SDL_PIXELFORMAT_UNKNOWN;  // memory layout of the primary, once made
  DDPIXELFORMAT screenFormat{};                    // what the primary reports
  RealSurface* surfaces[kMaxChildren] = {};
  RealClipper* clippers[kMaxChildren] = {};

  template <typename T>
  static bool Adopt(T* (&list)[kMaxChildren], T* child) {
    for (T*& slot : list)
      if (!slot) return (slot = child), true;
    return false;
  }
  template <typename T>
  static void Forget(T* (&list)[kMaxChildren], T* child) {
    for (T*& slot : list)
      if (slot == child) slot = nullptr;
  }
  bool Owns(IDirectDrawSurface* s) const {
    for (RealSurface* mine : surfaces)
      if (s && static_cast<IDirectDrawSurface*>(mine) == s) return true;
    return false;
  }
  bool Owns(IDirectDrawClipper* c) const {
    for (RealClipper* mine : clippers)
      if (c && static_cast<IDirectDrawClipper*>(mine) == c) return true;
    return false;
  }
  void LeaveMode() {
    if (!modeSet) return;
    if (SDL_Window* sdl = real::WindowSdl(window)) SDL_SetWindowFullscreen(sdl, 0);
    real::WindowSurfaceLost(window);
    modeSet = false;
  }

  ULONG Release() override;
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer) override;
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown* outer) override;
  HRESULT RestoreDisplayMode() override {
    LeaveMode();
    return DD_OK;
  }
  HRESULT SetCooperativeLevel(HWND target, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
};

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

// A present onto the primary, once it has done its work and whatever it
// returns, waits for the window's next refresh: the caller's loop runs at
// most once per refresh, also while nothing is drawn.
struct PacedPresent {
  HWND window;  // null: not a present
  ~PacedPresent() {
    if (window) real::PresentPace(window);
  }
};

SDL_Surface* NewSurface(int width, int height, Uint32 format) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
  if (s) SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // a copy, never a blend
  return s;
}

// ---- Clipper ----------------------------------------------------------------
ULONG RealClipper::Release() {
  for (RealSurface* s : owner->surfaces)
    if (s && s->clipper == this) s->clipper = nullptr;
  RealDirectDraw::Forget(owner->clippers, this);
  delete this;
  return 0;
}

// ---- Surface ----------------------------------------------------------------
ULONG RealSurface::Release() {
  for (int i = 0; i < backBufferCount; ++i) backBuffers[i]->Release();  // the chain goes too
  if (own) SDL_FreeSurface(own);
  RealDirectDraw::Forget(owner->surfaces, this);
  delete this;
  return 0;
}

HRESULT RealSurface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) {
  if (!caps || !surface) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || backBufferCount == 0) return DDERR_NOTFOUND;
  *surface = backBuffers[0];
  return DD_OK;
}

HRESULT RealSurface::GetPixelFormat(DDPIXELFORMAT* out) {
  if (!out || out->dwSize != DDPIXELFORMAT_SIZE) return DDERR_INVALIDPARAMS;
  *out = format;
  return DD_OK;
}

HRESULT RealSurface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) {
  if (!desc || desc->dwSize != DDSURFACEDESC_SIZE) return DDERR_INVALIDPARAMS;
  SDL_Surface* s = Pixels();
  if (!s) return DDERR_SURFACELOST;
  if (locked) return DDERR_SURFACEBUSY;
  RECT r = rect ? *rect : RECT{0, 0, s->w, s->h};
  if (r.left < 0 || r.top < 0 || r.right > s->w || r.bottom > s->h || r.left >= r.right ||
      r.top >= r.bottom)
    return DDERR_INVALIDPARAMS;
  if (SDL_LockSurface(s) != 0) return DDERR_SURFACEBUSY;
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = (DWORD)(r.right - r.left);
  desc->dwHeight = (DWORD)(r.bottom - r.top);
  desc->lPitch = s->pitch;
  desc->lpSurface = static_cast<uint8_t*>(s->pixels) + (size_t)r.top * (size_t)s->pitch +
                    (size_t)r.left * s->format->BytesPerPixel;
  desc->ddpfPixelFormat = format;
  locked = true;
  return DD_OK;
}

HRESULT RealSurface::Unlock(void*) {
  if (!locked) return DDERR_NOTLOCKED;
  locked = false;
  if (SDL_Surface* s = Pixels()) SDL_UnlockSurface(s);
  return DD_OK;
}

HRESULT RealSurface::Restore() {
  if (kind != kPrimary || Pixels()) return DD_OK;
  SDL_Window* sdl = real::WindowSdl(window);
  if (!sdl) return DDERR_SURFACELOST;
  SDL_Surface* s = WindowSurface(sdl);
  if (!s) return DDERR_SURFACELOST;
  screen = s;
  generation = real::WindowSurfaceGeneration(window);
  locked = false;
  return DD_OK;
}

HRESULT RealSurface::Blt(RECT* destRect, IDirectDrawSurface* sourceSurface, RECT* sourceRect, DWORD,
                         DDBLTFX*) {
  const PacedPresent paced{kind == kPrimary ? window : nullptr};
  if (!owner->Owns(sourceSurface)) return DDERR_INVALIDPARAMS;
  RealSurface* source = static_cast<RealSurface*>(sourceSurface);
  SDL_Surface* to = Pixels();
  SDL_Surface* from = source->Pixels();
  if (!to || !from) return DDERR_SURFACELOST;

  RECT d = destRect ? *destRect : RECT{0, 0, to->w, to->h};
  const RECT s = sourceRect ? *sourceRect : RECT{0, 0, from->w, from->h};
  if (s.left < 0 || s.top < 0 || s.right > from->w || s.bottom > from->h || s.left >= s.right ||
      s.top >= s.bottom || d.left >= d.right || d.top >= d.bottom)
    return DDERR_INVALIDPARAMS;
  if (kind == kPrimary) {  // screen coordinates to the window's own
    int x = 0, y = 0;
    real::WindowClientOrigin(window, &x, &y);
    d = RECT{d.left - x, d.top - y, d.right - x, d.bottom - y};
  }
  SDL_Rect sourceArea{s.left, s.top, s.right - s.left, s.bottom - s.top};
  SDL_Rect destArea{d.left, d.top, d.right - d.left, d.bottom - d.top};
  if (kind == kPrimary &&
      real::PresentAlreadyShown(window, to, from, sourceArea, destArea, &sourceArea, &destArea))
    return DD_OK;
  // SDL clips to the window surface, which is the window's visible part; the
  // X server clips what lies off the screen.
  if (SDL_BlitScaled(from, &sourceArea, to, &destArea) != 0) return DDERR_GENERIC;
  if (kind != kPrimary || destArea.w <= 0 || destArea.h <= 0) return DD_OK;
  if (SDL_UpdateWindowSurfaceRects(real::WindowSdl(window), &destArea, 1) != 0) {
    real::WindowSurfaceLost(window);
    return DDERR_SURFACELOST;
  }
  real::PresentSent(window);
  return DD_OK;
}

HRESULT RealSurface::Flip(IDirectDrawSurface*, DWORD) {
  if (kind != kPrimary || backBufferCount == 0) return DDERR_NOTFLIPPABLE;
  const PacedPresent paced{window};
  SDL_Surface* to = Pixels();
  if (!to) return DDERR_SURFACELOST;
  const SDL_Rect whole{0, 0, to->w, to->h};
  SDL_Rect from = whole, onto = whole;
  if (real::PresentAlreadyShown(window, to, backBuffers[0]->own, whole, whole, &from, &onto))
    return DD_OK;
  if (SDL_BlitSurface(backBuffers[0]->own, &from, to, &onto) != 0) return DDERR_GENERIC;
  if (SDL_UpdateWindowSurfaceRects(real::WindowSdl(window), &onto, 1) != 0) {
    real::WindowSurfaceLost(window);
    return DDERR_SURFACELOST;
  }
  real::PresentSent(window);
  return DD_OK;
}

HRESULT RealSurface::SetClipper(IDirectDrawClipper* c) {
  if (c && !owner->Owns(c)) return DDERR_INVALIDOBJECT;
  clipper = static_cast<RealClipper*>(c);
  return DD_OK;
}

// ---- DirectDraw -------------------------------------------------------------
ULONG RealDirectDraw::Release() {
  // Whatever it made goes with it, as does a display mode it set.
  for (RealSurface*& s : surfaces)
    if (s && s->kind != kBackBuffer) s->Release();
  for (RealClipper*& c : clippers)
    if (c) c->Release();
  LeaveMode();
  delete this;
  return 0;
}

HRESULT RealDirectDraw::CreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (flags || outer) return DDERR_INVALIDPARAMS;
  RealClipper* c = new RealClipper(this);
  if (!Adopt(clippers, c)) {
    delete c;
    return DDERR_OUTOFMEMORY;
  }
  *out = c;
  return DD_OK;
}

HRESULT RealDirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!desc || desc->dwSize != DDSURFACEDESC_SIZE || outer) return DDERR_INVALIDPARAMS;
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (!level) return DDERR_NOCOOPERATIVELEVELSET;
    const bool flipping = (caps & DDSCAPS_FLIP) != 0;
    if (flipping && !(level & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    const DWORD count =
        flipping && (desc->dwFlags & DDSD_BACKBUFFERCOUNT) ? desc->dwBackBufferCount : 0u;
    if (flipping && (count < 1 || count > (DWORD)kMaxBackBuffers)) return DDERR_INVALIDPARAMS;
    SDL_Window* sdl = real::WindowSdl(window);
    if (!sdl) return DDERR_GENERIC;
    // Without its surface now, the primary starts lost.
    SDL_Surface* screen = WindowSurface(sdl);
    Uint32 memoryFormat = SDL_PIXELFORMAT_UNKNOWN;
    DDPIXELFORMAT format{};
    if (screen) {
      memoryFormat = screen->format->format;
      FormatOf(screen->format, &format);
    } else if (!ScreenFormat(window, &memoryFormat, &format)) {
      return DDERR_GENERIC;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl, &width, &height);

    RealSurface* p = new RealSurface(this, kPrimary);
    p->window = window;
    p->screen = screen;
    p->generation = real::WindowSurfaceGeneration(window);
    p->format = format;
    if (!Adopt(surfaces, p)) {
      delete p;
      return DDERR_OUTOFMEMORY;
    }
    for (DWORD i = 0; i < count; ++i) {
      RealSurface* b = new RealSurface(this, kBackBuffer);
      b->own = NewSurface(width, height, memoryFormat);
      b->format = p->format;
      if (!b->own || !Adopt(surfaces, b)) {
        if (b->own) SDL_FreeSurface(b->own);
        delete b;
        p->Release();
        return DDERR_OUTOFMEMORY;
      }
      p->backBuffers[p->backBufferCount++] = b;
    }
    displayFormat = memoryFormat;
    screenFormat = format;
    *out = p;
    return DD_OK;
  }

  if (caps & DDSCAPS_OFFSCREENPLAIN) {
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
        desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > 16384 || desc->dwHeight > 16384)
      return DDERR_INVALIDPARAMS;
    if (desc->dwFlags & DDSD_PIXELFORMAT) return DDERR_UNSUPPORTED;  // the display's format only
    Uint32 f = displayFormat;
    DDPIXELFORMAT format = screenFormat;
    if (f == SDL_PIXELFORMAT_UNKNOWN && !ScreenFormat(window, &f, &format)) return DDERR_GENERIC;
    RealSurface* s = new RealSurface(this, kOffscreen);
    s->own = NewSurface((int)desc->dwWidth, (int)desc->dwHeight, f);
    if (!s->own || !Adopt(surfaces, s)) {
      if (s->own) SDL_FreeSurface(s->own);
      delete s;
      return DDERR_OUTOFMEMORY;
    }
    s->format = format;
    *out = s;
    return DD_OK;
  }
  return DDERR_INVALIDPARAMS;
}

HRESULT RealDirectDraw::SetCooperativeLevel(HWND target, DWORD flags) {
  if (!real::WindowSdl(target)) return DDERR_INVALIDPARAMS;
  if (flags != DDSCL_NORMAL && flags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))
    return DDERR_INVALIDPARAMS;
  if (flags == DDSCL_NORMAL) LeaveMode();
  level = flags;
  window = target;
  return DD_OK;
}

// Takes the screen with the window at a mode the display offers; a mode it
// does not offer is refused, as are bit depths other than the mode's.
HRESULT RealDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  if (!(level & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
  SDL_Window* sdl = real::WindowSdl(window);
  if (!sdl) return DDERR_GENERIC;
  const int display = SDL_GetWindowDisplayIndex(sdl);
  if (display < 0) return DDERR_GENERIC;
  SDL_DisplayMode mode{};
  bool found = false;
  for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n && !found; ++i) {
    if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
    found = (DWORD)mode.w == width && (DWORD)mode.h == height &&
            (DWORD)SDL_BYTESPERPIXEL(mode.format) * 8 == bitsPerPixel;
  }
  if (!found) return DDERR_INVALIDMODE;
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_GetDisplayBounds(display, &bounds);
  SDL_SetWindowPosition(sdl, bounds.x, bounds.y);
  SDL_SetWindowSize(sdl, mode.w, mode.h);
  if (SDL_SetWindowDisplayMode(sdl, &mode) != 0) return DDERR_INVALIDMODE;
  SDL_ShowWindow(sdl);
  if (SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) != 0) return DDERR_INVALIDMODE;
  SDL_RaiseWindow(sdl);
  SDL_SetWindowInputFocus(sdl);  // focus is what makes the program active
  real::WindowSurfaceLost(window);
  modeSet = true;
  return DD_OK;
}

}  // namespace

HRESULT device::DirectDrawCreate(GUID* driver, IDirectDraw** out, IUnknown* outer) {
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (driver || outer) return DDERR_INVALIDPARAMS;  // the default driver only, no aggregation
  if (!real::VideoReady()) return DDERR_NODIRECTDRAWHW;
  *out = new RealDirectDraw();
  return DD_OK;
}
