// Surfaces: locks, losses and restores, blits clipped to the clipper's
// window, flips. The memory is the device's; what may be done with it, and
// where on it, is decided here.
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

// Rectangles are in the surface's coordinates; a primary's are the
// screen's. The blit is clipped to the surface and to the visible client
// area of the clipper's window.
HRESULT core::Surface::Blt(RECT* destRect, IDirectDrawSurface* sourceSurface, RECT* sourceRect, DWORD,
                           DDBLTFX*) {
  device::TraceCall("Blt", kind);
  const Present present{kind == device::kPrimary ? window : nullptr};
  if (device::CallFails("Blt")) return DDERR_GENERIC;
  Surface* source = LiveSurface(sourceSurface);
  if (!source) return DDERR_INVALIDPARAMS;
  if (lost || source->lost) return DDERR_SURFACELOST;
  device::Memory to, from;
  if (!MemoryOf(*this, &to) || !MemoryOf(*source, &from)) return DDERR_SURFACELOST;
  if (to.bytesPerPixel != from.bytesPerPixel) return DDERR_UNSUPPORTED;

  // Where this surface's memory lies on the screen.
  int left = 0, top = 0;
  if (kind == device::kPrimary && to.windowClient) {
    if (const WindowRecord* w = LiveWindow(window)) {
      const RECT client = ClientOnScreen(*w);
      left = client.left;
      top = client.top;
    }
  }
  const RECT bounds{left, top, left + to.width, top + to.height};
  const RECT d = destRect ? *destRect : bounds;
  const RECT s = sourceRect ? *sourceRect : RECT{0, 0, from.width, from.height};
  if (!Within(s, from.width, from.height) || d.left >= d.right || d.top >= d.bottom)
    return DDERR_INVALIDPARAMS;
  RECT clip = bounds;
  if (clipper && clipper->window) {
    const WindowRecord* w = LiveWindow(clipper->window);
    clip = Intersect(clip, w && CanBeSeen(*w) ? ClientOnScreen(*w) : RECT{0, 0, 0, 0});
  }

  // What may be written: the destination as far as the clip lets it.
  const RECT onto = Moved(d, -left, -top), within = Intersect(Moved(clip, -left, -top), onto);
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
