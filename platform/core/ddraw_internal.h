// The core's DirectDraw objects, shared by its two files: the DirectDraw
// object with its clippers (ddraw_objects.cpp) and the surfaces
// (ddraw_surface.cpp). Every object lives in a fixed pool.
#pragma once

#include "core.h"

namespace core {

constexpr int kMaxBackBuffers = 3;

class DirectDraw;

class Clipper final : public IDirectDrawClipper {
 public:
  bool live = false;
  DirectDraw* owner = nullptr;
  HWND window = nullptr;

  ULONG Release() override;
  HRESULT SetHWnd(DWORD flags, HWND window) override;
  HRESULT GetClipList(RECT* clip, RGNDATA* clipList, DWORD* size) override;
};

class Surface final : public IDirectDrawSurface {
 public:
  bool live = false;
  DirectDraw* owner = nullptr;
  int kind = 0;           // device::SurfaceKind
  HWND window = nullptr;  // a primary's: its memory is the device's for this window
  void* buffer = nullptr; // the device's memory of any other surface
  DDPIXELFORMAT format{};
  bool lost = false, locked = false;
  Clipper* clipper = nullptr;
  Surface* backBuffers[kMaxBackBuffers] = {};
  int backBufferCount = 0;
  // What was locked since the surface's last present: rectangles, or the
  // whole surface (a lock without a rectangle, or more than fit).
  device::WrittenAreas written;

  ULONG Release() override;
  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) override;
  HRESULT GetPixelFormat(DDPIXELFORMAT* format) override;
  HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) override;
  HRESULT Unlock(void* surfaceData) override;
  HRESULT Restore() override;
  HRESULT IsLost() override;
  HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags,
              DDBLTFX* effects) override;
  HRESULT Flip(IDirectDrawSurface* target, DWORD flags) override;
  HRESULT SetClipper(IDirectDrawClipper* clipper) override;
};

class DirectDraw final : public IDirectDraw {
 public:
  bool live = false;
  DWORD level = 0;
  HWND window = nullptr;
  bool modeSet = false;

  ULONG Release() override;
  HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) override;
  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) override;
  HRESULT RestoreDisplayMode() override;
  HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
  HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override;
};

// The pools, for the surfaces' file.
constexpr int kMaxSurfaces = 16;
Surface& SurfaceSlot(int i);
Surface* LiveSurface(IDirectDrawSurface* surface);
Clipper* LiveClipper(IDirectDrawClipper* clipper);

// Gives up a surface's memory and those of its flipping chain.
void FreeSurface(Surface& surface);

}  // namespace core
