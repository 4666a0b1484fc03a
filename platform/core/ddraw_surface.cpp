// Surfaces: locks, losses and restores, blits and colour fills clipped to
// the clipper's window, flips. The memory is the device's; what may be done
// with it, and where on it, is decided here.
#include <cstring>

#include "ddraw_internal.h"
#include "device.h"
#include "user32_internal.h"

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

RECT Moved(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// A non-empty rectangle inside width x height.
bool Within(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right &&
         r.top < r.bottom;
}

// The surface's memory now. A primary the device has none for is lost.
bool MemoryOf(core::Surface& s, device::Memory* memory) {
  if (!s.live) return false;
  if (s.kind != device::kPrimary) {
    *memory = device::BufferMemory(s.buffer);
    return true;
  }
  if (device::PrimaryMemory(s.window, memory)) return true;
  s.lost = true;
  return false;
}

// A lock of `r` (null: the whole surface) marks it as written.
void NoteWritten(device::WrittenAreas& written, const RECT* r) {
  if (written.whole) return;
  if (!r || written.count == device::kMaxWrittenAreas) {
    written.whole = true;
    return;
  }
  written.areas[written.count++] = *r;
}

// Where a blit onto `s`, whose memory is `to`, may write: its destination
// (null: the whole surface) in the memory's own coordinates (`onto`), and
// the part of it the surface and the clipper let through (`within`).
// Rectangles are in the surface's coordinates; a primary's are the
// screen's, and its clipper keeps it to the visible client area of the
// clipper's window. False for an empty destination.
bool Destination(const core::Surface& s, const device::Memory& to, const RECT* destRect, RECT* onto,
                 RECT* within) {
  // Where this surface's memory lies on the screen.
  int left = 0, top = 0;
  if (s.kind == device::kPrimary && to.windowClient) {
    if (const core::WindowRecord* w = core::LiveWindow(s.window)) {
      const RECT client = core::ClientOnScreen(*w);
      left = client.left;
      top = client.top;
    }
  }
  const RECT bounds{left, top, left + to.width, top + to.height};
  const RECT d = destRect ? *destRect : bounds;
  if (d.left >= d.right || d.top >= d.bottom) return false;
  RECT clip = bounds;
  if (s.clipper && s.clipper->window) {
    const core::WindowRecord* w = core::LiveWindow(s.clipper->window);
    clip = Intersect(clip, w && core::CanBeSeen(*w) ? core::ClientOnScreen(*w) : RECT{0, 0, 0, 0});
  }
  // What may be written: the destination as far as the clip lets it.
  *onto = Moved(d, -left, -top);
  *within = Intersect(Moved(clip, -left, -top), *onto);
  return true;
}

// Each pixel of `area` set to `color`, its bytes lowest first.
void FillArea(const device::Memory& m, const RECT& area, DWORD color) {
  uint8_t pixel[4];
  for (int b = 0; b < 4; ++b) pixel[b] = (uint8_t)(color >> (8 * b));
  const int bytes = m.bytesPerPixel;
  for (int y = area.top; y < area.bottom; ++y) {
    uint8_t* p = m.bits + (size_t)y * (size_t)m.pitch + (size_t)area.left * (size_t)bytes;
    for (int x = area.left; x < area.right; ++x, p += bytes) std::memcpy(p, pixel, (size_t)bytes);
  }
}

// Every present onto a primary ends with the device's, whatever it returns.
struct Present {
  HWND window;  // null: not a present
  ~Present() {
    if (window) device::PresentEnded(window);
  }
};

}  // namespace

ULONG core::Surface::Release() {
  device::TraceCall("Release", kReleasedSurface, kind);
  // A back buffer goes with its primary.
  if (live && kind != device::kBackBuffer) FreeSurface(*this);
  return 0;
}

HRESULT core::Surface::GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) {
  device::TraceCall("GetAttachedSurface", caps ? caps->dwCaps : 0);
  if (!surface || !caps) return DDERR_INVALIDPARAMS;
  *surface = nullptr;
  if (device::CallFails("GetAttachedSurface")) return DDERR_GENERIC;
  if (!(caps->dwCaps & DDSCAPS_BACKBUFFER) || backBufferCount == 0) return DDERR_NOTFOUND;
  *surface = backBuffers[0];
  return DD_OK;
}

HRESULT core::Surface::GetPixelFormat(DDPIXELFORMAT* out) {
  device::TraceCall("GetPixelFormat");
  if (device::CallFails("GetPixelFormat")) return DDERR_GENERIC;
  if (!out || out->dwSize != DDPIXELFORMAT_SIZE) return DDERR_INVALIDPARAMS;
  *out = format;
  return DD_OK;
}

HRESULT core::Surface::Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) {
  device::TraceCall("Lock", kind);
  if (device::CallFails("Lock")) return DDERR_GENERIC;
  if (!desc || desc->dwSize != DDSURFACEDESC_SIZE) return DDERR_INVALIDPARAMS;
  if (lost) return DDERR_SURFACELOST;
  if (locked) return DDERR_SURFACEBUSY;
  device::Memory m;
  if (!MemoryOf(*this, &m)) return DDERR_SURFACELOST;
  const RECT r = rect ? *rect : RECT{0, 0, m.width, m.height};
  if (!Within(r, m.width, m.height)) return DDERR_INVALIDPARAMS;
  desc->dwFlags = DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc->dwWidth = (DWORD)(r.right - r.left);
  desc->dwHeight = (DWORD)(r.bottom - r.top);
  desc->lPitch = m.pitch;
  desc->lpSurface = m.bits + (size_t)r.top * (size_t)m.pitch + (size_t)r.left * (size_t)m.bytesPerPixel;
  desc->ddpfPixelFormat = format;
  locked = true;
  NoteWritten(written, rect ? &r : nullptr);
  return DD_OK;
}

// A switched failure still ends the lock: only the result is wrong.
HRESULT core::Surface::Unlock(void*) {
  device::TraceCall("Unlock", kind);
  const bool wasLocked = locked;
  locked = false;
  if (device::CallFails("Unlock")) return DDERR_GENERIC;
  return wasLocked ? DD_OK : DDERR_NOTLOCKED;
}

// Memory back for a lost surface and its chain; a lock on memory that was
// taken away is over.
HRESULT core::Surface::Restore() {
  device::TraceCall("Restore", kind);
  if (device::CallFails("Restore")) return DDERR_GENERIC;
  if (lost) {
    device::Memory m;
    if (kind == device::kPrimary && !device::PrimaryMemory(window, &m)) return DDERR_SURFACELOST;
    lost = locked = false;
  }
  for (int i = 0; i < backBufferCount; ++i)
    if (backBuffers[i]->lost) backBuffers[i]->lost = backBuffers[i]->locked = false;
  return DD_OK;
}

HRESULT core::Surface::IsLost() {
  device::TraceCall("IsLost", kind);
  if (device::CallFails("IsLost")) return DDERR_GENERIC;
  return lost ? DDERR_SURFACELOST : DD_OK;
}

// The blit is clipped to the surface and to the visible client area of the
// clipper's window. A colour fill is no present of a picture: onto a
// primary it is only shown, without the present's pacing.
HRESULT core::Surface::Blt(RECT* destRect, IDirectDrawSurface* sourceSurface, RECT* sourceRect, DWORD flags,
                           DDBLTFX* effects) {
  device::TraceCall("Blt", kind, flags);
  const bool fill = (flags & DDBLT_COLORFILL) != 0;
  const Present present{kind == device::kPrimary && !fill ? window : nullptr};
  if (device::CallFails("Blt")) return DDERR_GENERIC;
  if (fill) {
    if (!effects || effects->dwSize != DDBLTFX_SIZE) return DDERR_INVALIDPARAMS;
    device::Memory to;
    if (lost || !MemoryOf(*this, &to)) return DDERR_SURFACELOST;
    RECT onto, within;
    if (!Destination(*this, to, destRect, &onto, &within)) return DDERR_INVALIDPARAMS;
    FillArea(to, within, effects->dwFillColor);
    return kind == device::kPrimary ? device::PresentArea(window, to, within) : DD_OK;
  }
  Surface* source = LiveSurface(sourceSurface);
  if (!source) return DDERR_INVALIDPARAMS;
  if (lost || source->lost) return DDERR_SURFACELOST;
  device::Memory to, from;
  if (!MemoryOf(*this, &to) || !MemoryOf(*source, &from)) return DDERR_SURFACELOST;
  if (to.bytesPerPixel != from.bytesPerPixel) return DDERR_UNSUPPORTED;
  const RECT s = sourceRect ? *sourceRect : RECT{0, 0, from.width, from.height};
  RECT onto, within;
  if (!Within(s, from.width, from.height) || !Destination(*this, to, destRect, &onto, &within))
    return DDERR_INVALIDPARAMS;
  if (kind != device::kPrimary) return device::BlitScaled(to, from, onto, s, within) ? DD_OK : DDERR_GENERIC;
  // What the source was written with since its last present goes with this
  // one, and is forgotten: the next present counts from here.
  const device::WrittenAreas written = source->written;
  source->written = device::WrittenAreas{};
  return device::PresentBlit(window, to, from, onto, s, within, written);
}

HRESULT core::Surface::Flip(IDirectDrawSurface*, DWORD) {
  device::TraceCall("Flip");
  if (device::CallFails("Flip")) return DDERR_GENERIC;
  if (kind != device::kPrimary || backBufferCount == 0) return DDERR_NOTFLIPPABLE;
  const Present present{window};
  device::Memory front;
  if (lost || !MemoryOf(*this, &front)) return DDERR_SURFACELOST;
  void* chain[kMaxBackBuffers];
  for (int i = 0; i < backBufferCount; ++i) chain[i] = backBuffers[i]->buffer;
  return device::PresentFlip(window, front, chain, backBufferCount);
}

HRESULT core::Surface::SetClipper(IDirectDrawClipper* c) {
  device::TraceCall("SetClipper");
  if (device::CallFails("SetClipper")) return DDERR_GENERIC;
  if (!c) {
    clipper = nullptr;
    return DD_OK;
  }
  Clipper* mine = LiveClipper(c);
  if (!mine) return DDERR_INVALIDOBJECT;
  clipper = mine;
  return DD_OK;
}
