// "DirectDrawCreate", the DirectDraw object and its clippers: cooperative
// levels, display modes, and the checks every surface passes before the
// device gives it memory. Objects live in fixed pools.
#include <cstring>

#include "ddraw_internal.h"
#include "device.h"
#include "user32_internal.h"

namespace {

// Hands out DirectDraw objects, surfaces and clippers as pointers to slots of static arrays, where
// a slot's live flag alone says whether it is taken. Callers go from DirectDrawCreate to
// SetCooperativeLevel, which supplies the window and level that a primary surface and
// SetDisplayMode depend on. CreateSurface checks the request and passes it to CreatePrimary or
// CreateOffscreen, which get back-buffer and offscreen memory from the device. Surfaces and
// clippers record their owner, so releasing a DirectDraw object can sweep the shared pools for
// what it made. No references are counted: one Release ends an object, and its slot can then be
// given out again.
constexpr int kMaxDirectDraws = 4;
constexpr int kMaxClippers = 8;
constexpr int kMaxModes = 256;  // a monitor lists many; the picture's may come late

core::DirectDraw directDraws[kMaxDirectDraws];
core::Surface surfaces[core::kMaxSurfaces];
core::Clipper clippers[kMaxClippers];
// Kept outside the objects, so it outlives the DirectDraw object it was set on; only
// ResetDirectDraw puts it back to 0.
DWORD lastLevel = 0;

// Returns the first free slot placed after `after`, or the first free one of the pool when that is
// null. It does not mark the slot as taken, so a caller collecting several must pass the previous
// result or it would get the same slot again.
core::Surface* FreeSlot(core::Surface* after = nullptr) {
  for (core::Surface& s : surfaces)
    if (!s.live && &s > after) return &s;
  return nullptr;
}

// A fresh surface in a free slot.
void Start(core::Surface& s, core::DirectDraw* owner, int kind, HWND window, const DDPIXELFORMAT& format) {
  // Slots are reused, so each field a former surface may have left behind is set again here. The
  // caller fills in the buffer and the chain afterwards.
  s.live = true;
  s.owner = owner;
  s.kind = kind;
  s.window = window;
  s.buffer = nullptr;
  s.format = format;
  s.lost = s.locked = false;
  s.clipper = nullptr;
  s.backBufferCount = 0;
  for (core::Surface*& b : s.backBuffers) b = nullptr;
  s.written = device::WrittenAreas{};
  s.written.whole = true;  // nothing presented from it yet
}

// A primary's buffer is null, since its memory belongs to the window, so nothing is handed back to
// the device for it.
void FreeOne(core::Surface& s) {
  if (s.buffer) device::FreeBuffer(s.buffer);
  s.buffer = nullptr;
  s.live = false;
  s.clipper = nullptr;
}

// The primary, with a flipping chain of `count` back buffers of its size.
HRESULT CreatePrimary(core::DirectDraw& dd, DWORD count, IDirectDrawSurface** out) {
  // The shape gives both the pixel format shared by the chain and the size of each back buffer.
  device::Shape shape;
  if (!device::PrimaryShape(dd.window, &shape)) return DDERR_GENERIC;
  // The caller has already limited `count` to kMaxBackBuffers, which keeps the index within this
  // array.
  core::Surface* chain[1 + core::kMaxBackBuffers] = {};
  // All slots are found before any is started, so running short leaves nothing to undo. With slots
  // 0 and 2 taken and two back buffers wanted, the chain becomes slots 1, 3 and 4.
  for (DWORD i = 0; i <= count; ++i)
    if (!(chain[i] = FreeSlot(i ? chain[i - 1] : nullptr))) return DDERR_OUTOFMEMORY;
  core::Surface& p = *chain[0];
  Start(p, &dd, device::kPrimary, dd.window, shape.format);
  // Without its memory now, the primary starts lost.
  device::Memory memory;
  p.lost = !device::PrimaryMemory(dd.window, &memory);
  for (DWORD i = 1; i <= count; ++i) {
    core::Surface& b = *chain[i];
    Start(b, &dd, device::kBackBuffer, nullptr, shape.format);
    // The back buffer joins the chain before its memory is requested, so that FreeSurface(p) below
    // also frees this slot when MakeBuffer fails.
    p.backBuffers[p.backBufferCount++] = &b;
    if (!(b.buffer = device::MakeBuffer(dd.window, device::kBackBuffer, shape.width, shape.height))) {
      core::FreeSurface(p);
      return DDERR_OUTOFMEMORY;
    }
  }
  *out = &p;
  return DD_OK;
}

// An offscreen surface needs both dimensions, each from 1 to 16384, and takes the display's pixel
// format.
HRESULT CreateOffscreen(core::DirectDraw& dd, const DDSURFACEDESC& desc, IDirectDrawSurface** out) {
  if ((desc.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc.dwWidth == 0 ||
      desc.dwHeight == 0 || desc.dwWidth > 16384 || desc.dwHeight > 16384)
    return DDERR_INVALIDPARAMS;
  if (desc.dwFlags & DDSD_PIXELFORMAT) return DDERR_UNSUPPORTED;  // the display's format only
  if (device::CallFails("CreateSurface:offscreen")) return DDERR_GENERIC;
  device::Shape shape;
  if (!device::PrimaryShape(dd.window, &shape)) return DDERR_GENERIC;
  core::Surface* s = FreeSlot();
  if (!s) return DDERR_OUTOFMEMORY;
  // The buffer is made before the slot is started, so a failure here leaves the slot free without
  // any cleanup.
  void* buffer = device::MakeBuffer(dd.window, device::kOffscreen, (int)desc.dwWidth, (int)desc.dwHeight);
  if (!buffer) return DDERR_OUTOFMEMORY;
  Start(*s, &dd, device::kOffscreen, nullptr, shape.format);
  s->buffer = buffer;
  *out = s;
  return DD_OK;
}

// Surfaces hold plain pointers to their clipper. Detaching them first keeps a surface from being
// clipped by whatever clipper takes this slot next.
void FreeClipper(core::Clipper& c) {
  for (core::Surface& s : surfaces)
    if (s.clipper == &c) s.clipper = nullptr;
  c.live = false;
}

// Does nothing unless this object entered a mode itself, so it can be called repeatedly and on any
// path that gives the screen back.
void LeaveMode(core::DirectDraw& dd) {
  if (!dd.modeSet) return;
  device::LeaveDisplayMode(dd.window);
  dd.modeSet = false;
}

}  // namespace

// ---- For the surfaces' file ----------------------------------------------------------
core::Surface& core::SurfaceSlot(int i) { return surfaces[i]; }

// Finds the surface by comparing addresses with the pool and never reads through the pointer.
// Null, a foreign pointer and a released surface all give null.
core::Surface* core::LiveSurface(IDirectDrawSurface* p) {
  for (Surface& s : surfaces)
    if (static_cast<IDirectDrawSurface*>(&s) == p) return s.live ? &s : nullptr;
  return nullptr;
}

core::Clipper* core::LiveClipper(IDirectDrawClipper* p) {
  for (Clipper& c : clippers)
    if (static_cast<IDirectDrawClipper*>(&c) == p) return c.live ? &c : nullptr;
  return nullptr;
}

// Back buffers are freed before the primary, and the count is cleared so that the dead slot no
// longer refers to them.
void core::FreeSurface(Surface& s) {
  for (int i = 0; i < s.backBufferCount; ++i)
    if (s.backBuffers[i]->live) FreeOne(*s.backBuffers[i]);  // the chain goes too
  s.backBufferCount = 0;
  FreeOne(s);
}

// ---- Reports and views ----------------------------------------------------------------
void core::WindowSurfaceLost(HWND window) {
  // Only primaries draw in the window's own memory; back buffers and offscreen surfaces have
  // buffers of their own and stay usable.
  for (Surface& s : surfaces)
    if (s.live && s.kind == device::kPrimary && s.window == window) s.lost = true;
}

void core::LoseSurfaces() {
  for (Surface& s : surfaces)
    if (s.live) s.lost = true;
}

bool core::SurfaceOf(IDirectDrawSurface* p, SurfaceRecord* r) {
  // A released slot is still found and gives true with `live` false. For a foreign pointer the
  // record is left untouched.
  for (const Surface& s : surfaces) {
    if (static_cast<const IDirectDrawSurface*>(&s) != p) continue;
    *r = SurfaceRecord{s.live, s.kind, s.window, s.buffer, s.lost, s.locked, s.clipper, s.backBufferCount};
    return true;
  }
  return false;
}

bool core::DirectDrawLive(IDirectDraw* p) {
  for (DirectDraw& d : directDraws)
    if (static_cast<IDirectDraw*>(&d) == p) return d.live;
  return false;
}

bool core::ClipperLive(IDirectDrawClipper* p) { return LiveClipper(p) != nullptr; }

HWND core::ClipperWindow(IDirectDrawClipper* p) {
  const Clipper* c = LiveClipper(p);
  return c ? c->window : nullptr;
}

void core::CountLiveObjects(int* liveDirectDraws, int* liveSurfaces, int* liveClippers) {
  *liveDirectDraws = *liveSurfaces = *liveClippers = 0;
  for (const DirectDraw& d : directDraws) *liveDirectDraws += d.live;
  for (const Surface& s : surfaces) *liveSurfaces += s.live;
  for (const Clipper& c : clippers) *liveClippers += c.live;
}

DWORD core::LastCooperativeLevel() { return lastLevel; }

void core::ResetDirectDraw() {
  for (DirectDraw& d : directDraws) d.live = false, d.modeSet = false, d.level = 0, d.window = nullptr;
  // Buffer pointers are dropped without FreeBuffer. Fields not cleared here, such as the lock and
  // loss flags, are set again by Start when the slot is reused.
  for (Surface& s : surfaces) s.live = false, s.buffer = nullptr, s.clipper = nullptr, s.backBufferCount = 0;
  for (Clipper& c : clippers) c.live = false, c.window = nullptr;
  lastLevel = 0;
}

// ---- "DirectDrawCreate" ---------------------------------------------------------------
HRESULT core::DirectDrawCreate(GUID* driver, IDirectDraw** out, IUnknown* outer) {
  device::TraceCall("DirectDrawCreate");
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (driver || outer) return DDERR_INVALIDPARAMS;  // the default driver only, no aggregation
  if (!device::DisplayReady()) return DDERR_NODIRECTDRAWHW;
  // Takes the first free slot and clears its former level, window and mode; with four objects
  // live, a fifth is refused.
  for (DirectDraw& d : directDraws) {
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

// ---- Clipper --------------------------------------------------------------------------------
ULONG core::Clipper::Release() {
  device::TraceCall("Release", kReleasedClipper);
  FreeClipper(*this);
  return 0;
}

HRESULT core::Clipper::SetHWnd(DWORD, HWND target) {
  device::TraceCall("SetHWnd");
  if (device::CallFails("SetHWnd")) return DDERR_GENERIC;
  if (!LiveWindow(target)) return DDERR_INVALIDPARAMS;
  window = target;
  return DD_OK;
}

// The window's client area while any of it can be seen, as one rectangle;
// none otherwise (and none without a window).
HRESULT core::Clipper::GetClipList(RECT* clip, RGNDATA* list, DWORD* size) {
  device::TraceCall("GetClipList");
  if (device::CallFails("GetClipList")) return DDERR_GENERIC;
  if (!size || clip) return DDERR_INVALIDPARAMS;
  if (!window) return DDERR_NOCLIPLIST;
  // The window may have been destroyed since SetHWnd. That gives an empty list, not an error.
  const WindowRecord* w = LiveWindow(window);
  const RECT client = w ? ClientOnScreen(*w) : RECT{0, 0, 0, 0};
  // Either 0 or 1. With 4-byte fields the header takes 32 bytes and a rectangle 16, so `needed` is
  // 48 for a visible window and 32 for a hidden one.
  const DWORD rects = w && CanBeSeen(*w) && client.right > client.left && client.bottom > client.top;
  const DWORD needed = (DWORD)(sizeof(RGNDATAHEADER) + rects * sizeof(RECT));
  // Callers ask twice: first without a list to learn the size, then with a buffer of at least that
  // size. The need can grow in between if the window becomes visible.
  if (!list) {
    *size = needed;
    return DD_OK;
  }
  if (*size < needed) return DDERR_REGIONTOOSMALL;
  list->rdh = RGNDATAHEADER{sizeof(RGNDATAHEADER), RDH_RECTANGLES, rects, (DWORD)(rects * sizeof(RECT)),
                            rects ? client : RECT{0, 0, 0, 0}};
  if (rects) std::memcpy(list->Buffer, &client, sizeof client);
  *size = needed;
  return DD_OK;
}

// ---- DirectDraw -------------------------------------------------------------------------------
ULONG core::DirectDraw::Release() {
  device::TraceCall("Release", kReleasedDirectDraw);
  // A second Release finds the object dead and must not sweep the pools again.
  if (!live) return 0;
  // Whatever it made goes with it, as does a display mode it set.
  for (Surface& s : surfaces)
    if (s.live && s.owner == this && s.kind != device::kBackBuffer) FreeSurface(s);
  for (Clipper& c : clippers)
    if (c.live && c.owner == this) FreeClipper(c);
  LeaveMode(*this);
  live = false;
  return 0;
}

HRESULT core::DirectDraw::CreateClipper(DWORD flags, IDirectDrawClipper** out, IUnknown* outer) {
  device::TraceCall("CreateClipper");
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (device::CallFails("CreateClipper")) return DDERR_GENERIC;
  if (flags || outer) return DDERR_INVALIDPARAMS;
  for (Clipper& c : clippers) {
    if (c.live) continue;
    c.live = true;
    c.owner = this;
    c.window = nullptr;
    *out = &c;
    return DD_OK;
  }
  return DDERR_OUTOFMEMORY;
}

HRESULT core::DirectDraw::CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** out, IUnknown* outer) {
  device::TraceCall("CreateSurface", desc ? desc->ddsCaps.dwCaps : 0, desc ? desc->dwBackBufferCount : 0);
  if (!out) return DDERR_INVALIDPARAMS;
  *out = nullptr;
  if (!desc || desc->dwSize != DDSURFACEDESC_SIZE || outer) return DDERR_INVALIDPARAMS;
  if (device::CallFails("CreateSurface")) return DDERR_GENERIC;
  // Caps count only when the flags declare them valid; otherwise they read as 0 and the request
  // ends as invalid parameters.
  const DWORD caps = (desc->dwFlags & DDSD_CAPS) ? desc->ddsCaps.dwCaps : 0;

  if (caps & DDSCAPS_PRIMARYSURFACE) {
    // Level 0 means none has been set, and so no window is known to make the primary for.
    if (!level) return DDERR_NOCOOPERATIVELEVELSET;
    if (!(caps & DDSCAPS_FLIP)) {
      if (device::CallFails("CreateSurface:primary")) return DDERR_GENERIC;
      return CreatePrimary(*this, 0, out);
    }
    if (!(level & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
    const DWORD count = (desc->dwFlags & DDSD_BACKBUFFERCOUNT) ? desc->dwBackBufferCount : 0;
    // This check also keeps the index into kChainNames in range: counts 1 to 3 pass, so the empty
    // first entry is never used.
    if (count < 1 || count > (DWORD)kMaxBackBuffers) return DDERR_INVALIDPARAMS;
    static const char* const kChainNames[] = {"", "CreateSurface:chain1", "CreateSurface:chain2",
                                              "CreateSurface:chain3"};
    if (device::CallFails(kChainNames[count])) return DDERR_GENERIC;
    return CreatePrimary(*this, count, out);
  }
  if (caps & DDSCAPS_OFFSCREENPLAIN) return CreateOffscreen(*this, *desc, out);
  return DDERR_INVALIDPARAMS;
}

HRESULT core::DirectDraw::RestoreDisplayMode() {
  device::TraceCall("RestoreDisplayMode");
  LeaveMode(*this);
  return DD_OK;
}

HRESULT core::DirectDraw::SetCooperativeLevel(HWND target, DWORD flags) {
  device::TraceCall("SetCooperativeLevel", flags);
  if (device::CallFails("SetCooperativeLevel")) return DDERR_GENERIC;
  // Both levels we know need a window: a failed window creation shows here.
  if (!LiveWindow(target)) return DDERR_INVALIDPARAMS;
  // The flags are compared whole, so exclusive without fullscreen, or either level with an extra
  // flag, is refused and the former level stays.
  if (flags != DDSCL_NORMAL && flags != (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)) return DDERR_INVALIDPARAMS;
  if (flags == DDSCL_NORMAL) LeaveMode(*this);  // the screen is given back
  level = flags;
  // The window changes only after LeaveMode above, which must tell the device of the window the
  // mode was entered with.
  window = target;
  lastLevel = flags;
  return DD_OK;
}

// Takes the screen at a mode the device offers; a mode it does not offer is
// refused, as are bit depths other than the mode's.
HRESULT core::DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  // The size is traced as one number, width in the upper 32 bits and height in the lower.
  device::TraceCall("SetDisplayMode", bitsPerPixel, ((int64_t)width << 32) | height);
  if (device::CallFails("SetDisplayMode")) return DDERR_GENERIC;
  if (!(level & DDSCL_EXCLUSIVE)) return DDERR_NOEXCLUSIVEMODE;
  device::Mode modes[kMaxModes];
  const int count = device::DisplayModes(window, modes, kMaxModes);
  if (count < 0) return DDERR_GENERIC;
  for (int i = 0; i < count; ++i) {
    const device::Mode& m = modes[i];
    if ((DWORD)m.width != width || (DWORD)m.height != height || (DWORD)m.bitsPerPixel != bitsPerPixel)
      continue;
    // The device is given the mode's position in the list it has just filled, so the index must
    // not be altered by sorting or filtering. `modeSet` follows only on success, so LeaveMode
    // never leaves a mode that was not entered.
    if (!device::EnterDisplayMode(window, i)) return DDERR_INVALIDMODE;
    modeSet = true;
    return DD_OK;
  }
  return DDERR_INVALIDMODE;
}
