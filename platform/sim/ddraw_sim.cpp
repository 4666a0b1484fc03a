// The simulated "ddraw.dll": the DirectDraw object, surfaces in memory that
// tests can read, clippers that follow a simulated window, display modes,
// flips and lost surfaces. Objects live in fixed pools; a surface's memory
// is allocated when it is made and never per frame.
#include <algorithm>
#include <cstring>

#include "display_sim_internal.h"
#include "core/device_modules.h"
#include "sim/sim.h"

namespace {

using sim::PixelFormat;
using sim::internal::TheScreen;

constexpr int kMaxDirectDraws = 4;
constexpr int kMaxSurfaces = 16;
constexpr int kMaxClippers = 8;
constexpr int kMaxModes = 32;
constexpr int kMaxBackBuffers = 3;
constexpr uint8_t kLostFill = 0xDD;

class SimDirectDraw;

class SimClipper final : public IDirectDrawClipper {
 public:
  bool live = false;
  SimDirectDraw* owner = nullptr;
  HWND window = nullptr;

  ULONG Release() override;
  HRESULT SetHWnd(DWORD flags, HWND window) override;
};

class SimSurface final : public IDirectDrawSurface {
 public:
  bool live = false;
  SimDirectDraw* owner = nullptr;
  int kind = 0;
  bool onScreen = false;  // a primary: its memory is the screen's
  int width = 0, height = 0, pitch = 0, bytesPerPixel = 0;
  PixelFormat format{};
  std::vector<uint8_t> own;
  bool lost = false, locked = false;
  SimClipper* clipper = nullptr;
  SimSurface* backBuffers[kMaxBackBuffers] = {};
  int backBufferCount = 0;

  uint8_t* Memory() { return onScreen ? TheScreen().memory.data() : own.data(); }
  int Width() const { return onScreen ? TheScreen().width : width; }
  int Height() const { return onScreen ? TheScreen().height : height; }
  int Pitch() const { return onScreen ? TheScreen().pitch : pitch; }

  ULONG Release() override;
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) override;
  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(void* surfaceData) override;
  HRESULT Restore() override;
  HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags,
              DDBLTFX* effects) override;
  HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override;
  HRESULT SetClipper(IDirectDrawClipper* clipper) override;
};

class SimDirectDraw final : public IDirectDraw {
 public:
  bool live = false;
  DWORD level = 0;
  HWND window = nullptr;
  bool modeSet = false;
  int savedWidth = 0, savedHeight = 0;
  PixelFormat savedFormat{};

  ULONG Release() override;
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override;
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) override;
  HRESULT RestoreDisplayMode() override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
};

SimDirectDraw directDraws[kMaxDirectDraws];
SimSurface surfaces[kMaxSurfaces];
SimClipper clippers[kMaxClippers];
DWORD lastLevel = 0;

sim::DisplayMode modes[kMaxModes];
int modeCount = -1;  // the defaults until set

int blitCount = 0;
sim::BlitView lastBlit{};
int flipCount = 0;

void DefaultModes() {
  const int sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1920, 1080}};
  const PixelFormat formats[] = {sim::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF),
                                 sim::RgbFormat(24, 0xFF0000, 0xFF00, 0xFF),
                                 sim::RgbFormat(16, 0xF800, 0x7E0, 0x1F)};
  modeCount = 0;
  for (const auto& size : sizes)
    for (const PixelFormat& f : formats) modes[modeCount++] = sim::DisplayMode{size[0], size[1], f};
}

SimSurface* FromInterface(IDirectDrawSurface* p) {
  for (SimSurface& s : surfaces)
    if (static_cast<IDirectDrawSurface*>(&s) == p) return s.live ? &s : nullptr;
  return nullptr;
}

SimClipper* FromInterface(IDirectDrawClipper* p) {
  for (SimClipper& c : clippers)
    if (static_cast<IDirectDrawClipper*>(&c) == p) return c.live ? &c : nullptr;
  return nullptr;
}

SimSurface* FreeSurface() {
  for (SimSurface& s : surfaces)
    if (!s.live) return &s;
  return nullptr;
}

// A fresh surface in a free slot; its memory keeps the slot's old capacity.
SimSurface* MakeSurface(SimDirectDraw* owner, int kind, bool onScreen, int width, int height) {
  SimSurface* s = FreeSurface();
  if (!s) return nullptr;
  const sim::internal::Screen& screen = TheScreen();
  s->live = true;
  s->owner = owner;
  s->kind = kind;
  s->onScreen = onScreen;
  s->format = screen.format;
  s->bytesPerPixel = screen.bytesPerPixel;
  s->width = width;
  s->height = height;
  s->pitch = onScreen ? screen.pitch : width * screen.bytesPerPixel + sim::internal::PitchPadding();
  if (!onScreen) s->own.assign((size_t)s->pitch * (size_t)height, 0);
  s->lost = false;
  s->locked = false;
  s->clipper = nullptr;
  s->backBufferCount = 0;
  std::fill(std::begin(s->backBuffers), std::end(s->backBuffers), nullptr);
  return s;
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void DDPixelFormatOf(const PixelFormat& f, DDPIXELFORMAT* out) {
  *out = DDPIXELFORMAT{};
  out->dwSize = DDPIXELFORMAT_SIZE;
  out->dwFlags = f.flags;
  out->dwRGBBitCount = f.bitCount;
  out->dwRBitMask = f.redMask;
  out->dwGBitMask = f.greenMask;
  out->dwBBitMask = f.blueMask;
}

// ---- Clipper ----------------------------------------------------------------
ULONG SimClipper::Release() {
  sim::Record("Release", sim::kClipperObject);
  for (SimSurface& s : surfaces)
    if (s.clipper == this) s.clipper = nullptr;
  live = false;
  return 0;
}

HRESULT SimClipper::SetHWnd(DWORD, HWND target) {
  sim::Record("SetHWnd");
  if (sim::ShouldFail("SetHWnd")) return DDERR_GENERIC;
  if (!sim::internal::WindowValid(target)) return DDERR_INVALIDPARAMS;
  window = target;
  return DD_OK;
}

// ---- Surface ----------------------------------------------------------------
ULONG SimSurface::Release() {
  sim::Record("Release", sim::kSurfaceObject, kind);
  for (int i = 0; i < backBufferCount; ++i) backBuffers[i]->live = false;  // the chain goes too
  live = false;
  return 0;
}

HRESULT SimSurface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) {
  sim::Record("GetAttachedSurface", caps ? caps->dwCaps : 0);
  if (!surface || !caps) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (sim::ShouldFail("GetAttachedSurface")) return DDERR_GENERIC;
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || backBufferCount == 0) return DDERR_NOTFOUND;
  *surface = backBuffers[0];
  return DD_OK;
}

HRESULT SimSurface::GetPixelFormat(DDPIXELFORMAT* out) {
  sim::Record("GetPixelFormat");
  if (sim::ShouldFail("GetPixelFormat")) return DDERR_GENERIC;
  if (!out || out->dwSize != DDPIXELFORMAT_SIZE) return DDERR_INVALIDPARAMS;
  DDPixelFormatOf(format, out);
  return DD_OK;
}

HRESULT SimSurface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) {
  sim::Record("Lock", kind);
  if (sim::ShouldFail("Lock")) return DDERR_GENERIC;
  if (!desc || desc->dwSize != DDSURFACEDESC_SIZE) return DDERR_INVALIDPARAMS;
  if (lost) return DDERR_SURFACELOST;
  if (locked) return DDERR_SURFACEBUSY;
  RECT whole{0, 0, Width(), Height()};
  RECT r = rect ? *rect : whole;
  if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom ||
      r.left >= r.right || r.top >= r.bottom)
    return DDERR_INVALIDPARAMS;
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_CAPS;
  desc->dwWidth = (DWORD)(r.right - r.left);
  desc->dwHeight = (DWORD)(r.bottom - r.top);
  desc->lPitch = Pitch();
  desc->lpSurface = Memory() + (size_t)r.top * (size_t)Pitch() + (size_t)r.left * bytesPerPixel;
  DDPixelFormatOf(format, &desc->ddpfPixelFormat);
  locked = true;
  return DD_OK;
}

// A switched failure still ends the lock: only the result is wrong.
HRESULT SimSurface::Unlock(void*) {
  sim::Record("Unlock", kind);
  const bool wasLocked = locked;
  locked = false;
  if (sim::ShouldFail("Unlock")) return DDERR_GENERIC;
  return wasLocked ? DD_OK : DDERR_NOTLOCKED;
}

HRESULT SimSurface::Restore() {
  sim::Record("Restore", kind);
  if (sim::ShouldFail("Restore")) return DDERR_GENERIC;
  lost = false;
  for (int i = 0; i < backBufferCount; ++i) backBuffers[i]->lost = false;
  return DD_OK;
}

HRESULT SimSurface::Blt(RECT* destRect, IDirectDrawSurface* sourceSurface, RECT* sourceRect, DWORD,
                        DDBLTFX*) {
  sim::Record("Blt", kind);
  if (sim::ShouldFail("Blt")) return DDERR_GENERIC;
  SimSurface* source = FromInterface(sourceSurface);
  if (!source) return DDERR_INVALIDPARAMS;
  if (lost || source->lost) return DDERR_SURFACELOST;
  if (source->bytesPerPixel != bytesPerPixel) return DDERR_UNSUPPORTED;

  RECT bounds{0, 0, Width(), Height()};
  RECT sourceBounds{0, 0, source->Width(), source->Height()};
  RECT d = destRect ? *destRect : bounds;
  RECT s = sourceRect ? *sourceRect : sourceBounds;
  if (s.left < 0 || s.top < 0 || s.right > sourceBounds.right || s.bottom > sourceBounds.bottom ||
      s.left >= s.right || s.top >= s.bottom || d.left >= d.right || d.top >= d.bottom)
    return DDERR_INVALIDPARAMS;

  RECT clip = bounds;
  if (clipper && clipper->window) {
    RECT visible;
    if (!sim::internal::VisibleClientOnScreen(clipper->window, &visible)) visible = RECT{0, 0, 0, 0};
    clip = Intersect(clip, visible);
  }
  const RECT drawn = Intersect(d, clip);
  ++blitCount;
  lastBlit = sim::BlitView{d, s, drawn, kind == sim::kPrimary};

  // Nearest source pixel for every destination pixel; rows copied whole when
  // the width is not scaled.
  const int64_t dw = d.right - d.left, dh = d.bottom - d.top;
  const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  const int bpp = bytesPerPixel;
  uint8_t* destMemory = Memory();
  const uint8_t* sourceMemory = source->Memory();
  for (int y = drawn.top; y < drawn.bottom; ++y) {
    const int64_t sy = s.top + (y - d.top) * sh / dh;
    uint8_t* out = destMemory + (size_t)y * (size_t)Pitch() + (size_t)drawn.left * bpp;
    const uint8_t* row = sourceMemory + (size_t)sy * (size_t)source->Pitch();
    if (sw == dw) {
      std::memcpy(out, row + (size_t)(s.left + (drawn.left - d.left)) * bpp,
                  (size_t)(drawn.right - drawn.left) * bpp);
      continue;
    }
    for (int x = drawn.left; x < drawn.right; ++x, out += bpp) {
      const int64_t sx = s.left + (x - d.left) * sw / dw;
      std::memcpy(out, row + (size_t)sx * bpp, (size_t)bpp);
    }
  }
  return DD_OK;
}

// The first back buffer's memory goes on the screen; the chain turns round.
HRESULT SimSurface::Flip(IDirectDrawSurface*, DWORD) {
  sim::Record("Flip");
  if (sim::ShouldFail("Flip")) return DDERR_GENERIC;
  if (!onScreen || backBufferCount == 0) return DDERR_NOTFLIPPABLE;
  if (lost) return DDERR_SURFACELOST;
  std::vector<uint8_t>& front = TheScreen().memory;
  front.swap(backBuffers[0]->own);
  for (int i = 1; i < backBufferCount; ++i) backBuffers[i - 1]->own.swap(backBuffers[i]->own);
  ++flipCount;
  return DD_OK;
}

HRESULT SimSurface::SetClipper(IDirectDrawClipper* c) {
  sim::Record("SetClipper");
  if (sim::ShouldFail("SetClipper")) return DDERR_GENERIC;
  if (!c) {
    clipper = nullptr;
    return DD_OK;
  }
  SimClipper* sc = FromInterface(c);
  if (!sc) return DDERR_INVALIDOBJECT;
  clipper = sc;
  return DD_OK;
}

// ---- DirectDraw -------------------------------------------------------------
ULONG SimDirectDraw::Release() {
  sim::Record("Release", sim::kDirectDrawObject);
  // Whatever it made goes with it, as does an exclusive display mode.
  for (SimSurface& s : surfaces)
    if (s.live && s.owner == this) s.live = false;
  for (SimClipper& c : clippers)
    if (c.live && c.owner == this) c.live = false;
  if (modeSet) sim::internal::ShapeScreen(savedWidth, savedHeight, savedFormat);
  modeSet = false;
  live = false;
  return 0;
}

HRESULT SimDirectDraw::CreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer) {
  sim::Record("CreateClipper");
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (sim::ShouldFail("CreateClipper")) return DDERR_GENERIC;
  if (flags || outer) return DDERR_INVALIDPARAMS;
  for (SimClipper& c : clippers) {
    if (c.live) continue;
    c.live = true;
    c.owner = this;
    c.window = nullptr;
    *out = &c;
    return DD_OK;
  }
  return DDERR_OUTOFMEMORY;
}

HRESULT SimDirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out,
                                     IUnknown* outer) {
  sim::Record("CreateSurface", desc ? desc->ddsCaps.dwCaps : 0,
              desc ? desc->dwBackBufferCount : 0);
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!desc || desc->dwSize != DDSURFACEDESC_SIZE || outer) return DDERR_INVALIDPARAMS;
  if (sim::ShouldFail("CreateSurface")) return DDERR_GENERIC;
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;
  const sim::internal::Screen& screen = TheScreen();

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    if (!level) return DDERR_NOCOOPERATIVELEVELSET;
    if (!(caps & DDSCAPS_FLIP)) {
      if (sim::ShouldFail("CreateSurface:primary")) return DDERR_GENERIC;
      SimSurface* p = MakeSurface(this, sim::kPrimary, true, 0, 0);
      if (!p) return DDERR_OUTOFMEMORY;
      *out = p;
      return DD_OK;
    }
    if (!(level & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    const DWORD count = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) ? desc->dwBackBufferCount : 0;
    if (count < 1 || count > (DWORD)kMaxBackBuffers) return DDERR_INVALIDPARAMS;
    static const char* const kChainNames[] = {"", "CreateSurface:chain1", "CreateSurface:chain2",
                                              "CreateSurface:chain3"};
    if (sim::ShouldFail(kChainNames[count])) return DDERR_GENERIC;
    int free = 0;
    for (const SimSurface& s : surfaces) free += !s.live;
    if (free < (int)count + 1) return DDERR_OUTOFMEMORY;
    SimSurface* p = MakeSurface(this, sim::kPrimary, true, 0, 0);
    for (DWORD i = 0; i < count; ++i) {
      SimSurface* b = MakeSurface(this, sim::kBackBuffer, false, screen.width, screen.height);
      b->pitch = screen.pitch;  // flipping trades memory with the screen
      b->own.assign((size_t)b->pitch * (size_t)screen.height, 0);
      p->backBuffers[i] = b;
    }
    p->backBufferCount = (int)count;
    *out = p;
    return DD_OK;
  }

  if (caps & DDSCAPS_OFFSCREENPLAIN) {
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) ||
        desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > 16384 ||
        desc->dwHeight > 16384)
      return DDERR_INVALIDPARAMS;
    if (desc->dwFlags & DDSD_PIXELFORMAT) return DDERR_UNSUPPORTED;
    if (sim::ShouldFail("CreateSurface:offscreen")) return DDERR_GENERIC;
    SimSurface* s = MakeSurface(this, sim::kOffscreen, false, (int)desc->dwWidth, (int)desc->dwHeight);
    if (!s) return DDERR_OUTOFMEMORY;
    *out = s;
    return DD_OK;
  }
  return DDERR_INVALIDPARAMS;
}

HRESULT SimDirectDraw::RestoreDisplayMode() {
  sim::Record("RestoreDisplayMode");
  if (modeSet) sim::internal::ShapeScreen(savedWidth, savedHeight, savedFormat);
  modeSet = false;
  return DD_OK;
}

HRESULT SimDirectDraw::SetCooperativeLevel(HWND target, DWORD flags) {
  sim::Record("SetCooperativeLevel", flags);
  if (sim::ShouldFail("SetCooperativeLevel")) return DDERR_GENERIC;
  // Both levels we know need a window: a failed window creation shows here.
  if (!sim::internal::WindowValid(target)) return DDERR_INVALIDPARAMS;
  if (flags != DDSCL_NORMAL && flags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))
    return DDERR_INVALIDPARAMS;
  level = flags;
  window = target;
  lastLevel = flags;
  return DD_OK;
}

HRESULT SimDirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  sim::Record("SetDisplayMode", bitsPerPixel, ((int64_t)width << 32) | height);
  if (sim::ShouldFail("SetDisplayMode")) return DDERR_GENERIC;
  if (!(level & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
  if (modeCount < 0) DefaultModes();
  for (int i = 0; i < modeCount; ++i) {
    const sim::DisplayMode& m = modes[i];
    if ((DWORD)m.width != width || (DWORD)m.height != height || m.format.bitCount != bitsPerPixel)
      continue;
    const sim::internal::Screen& screen = TheScreen();
    if (!modeSet) {
      savedWidth = screen.width;
      savedHeight = screen.height;
      savedFormat = screen.format;
      modeSet = true;
    }
    sim::internal::ShapeScreen(m.width, m.height, m.format);
    return DD_OK;
  }
  return DDERR_INVALIDMODE;
}

}  // namespace

// ---- "DirectDrawCreate" and the simulation's views --------------------------------
HRESULT device::DirectDrawCreate(GUID* driver, IDirectDraw** out, IUnknown* outer) {
  using namespace sim;
  Record("DirectDrawCreate");
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (ShouldFail("DirectDrawCreate")) {
    SetLastError(FailureError("DirectDrawCreate"));
    return DDERR_NODIRECTDRAWHW;
  }
  if (driver || outer) return DDERR_INVALIDPARAMS;  // only the default driver, no aggregation
  for (SimDirectDraw& d : directDraws) {
    if (d.live) continue;
    d.live = true;
    d.level = 0;
    d.window = nullptr;
    d.modeSet = false;
    *out = &d;
    return DD_OK;
  }
  return DDERR_OUTOFMEMORY;
}

namespace sim {

void internal::ResetDdraw() {
  for (SimDirectDraw& d : directDraws) d.live = false, d.modeSet = false, d.level = 0;
  for (SimSurface& s : surfaces) s.live = false, s.clipper = nullptr;
  for (SimClipper& c : clippers) c.live = false;
  lastLevel = 0;
  blitCount = 0;
  lastBlit = BlitView{};
  flipCount = 0;
  DefaultModes();
}

void SetDisplayModes(const DisplayMode* list, int count) {
  modeCount = std::min(count, kMaxModes);
  for (int i = 0; i < modeCount; ++i) modes[i] = list[i];
}

void LoseSurfaces() {
  for (SimSurface& s : surfaces) {
    if (!s.live) continue;
    s.lost = true;
    std::fill(s.own.begin(), s.own.end(), kLostFill);
  }
  std::vector<uint8_t>& screen = TheScreen().memory;
  std::fill(screen.begin(), screen.end(), kLostFill);
}

SurfaceView ViewSurface(IDirectDrawSurface* p) {
  SurfaceView v{};
  for (SimSurface& s : surfaces) {
    if (static_cast<IDirectDrawSurface*>(&s) != p) continue;
    v.live = s.live;
    v.kind = s.kind;
    v.width = s.Width();
    v.height = s.Height();
    v.pitch = s.Pitch();
    v.bytesPerPixel = s.bytesPerPixel;
    v.memory = s.Memory();
    v.lost = s.lost;
    v.locked = s.locked;
    v.clipper = s.clipper;
    v.backBuffers = s.backBufferCount;
  }
  return v;
}

bool DirectDrawLive(IDirectDraw* p) {
  for (SimDirectDraw& d : directDraws)
    if (static_cast<IDirectDraw*>(&d) == p) return d.live;
  return false;
}

bool ClipperLive(IDirectDrawClipper* p) { return FromInterface(p) != nullptr; }

HWND ClipperWindow(IDirectDrawClipper* p) {
  SimClipper* c = FromInterface(p);
  return c ? c->window : nullptr;
}

LiveObjects CountLiveObjects() {
  LiveObjects n{};
  for (const SimDirectDraw& d : directDraws) n.directDraws += d.live;
  for (const SimSurface& s : surfaces) n.surfaces += s.live;
  for (const SimClipper& c : clippers) n.clippers += c.live;
  return n;
}

DWORD CooperativeLevel() { return lastLevel; }
int BlitCount() { return blitCount; }
BlitView LastBlit() { return lastBlit; }
int FlipCount() { return flipCount; }

}  // namespace sim
