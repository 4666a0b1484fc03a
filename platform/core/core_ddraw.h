// What the core's DirectDraw offers: the entry "DirectDrawCreate" (for the
// run-time modules), the losses a device reports, and read-only views of the
// objects (what the simulated device shows tests).
#pragma once

#include "device_ddraw.h"
#include "platform/ddraw.h"

namespace core {

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer);

// ---- Reports from the device ---------------------------------------------------
// The window's memory was taken away or replaced: its primary surfaces are
// lost until restored.
void WindowSurfaceLost(HWND window);
// Every surface is lost until restored.
void LoseSurfaces();

// ---- Views of the objects -----------------------------------------------------------
// Release is traced as Release(object, surface kind or 0).
enum ReleasedObject { kReleasedDirectDraw = 1, kReleasedSurface = 2, kReleasedClipper = 3 };

struct SurfaceRecord {
  bool live;
  int kind;  // device::SurfaceKind
  HWND window;   // a primary's
  void* buffer;  // the device's memory for a surface other than a primary, while live
  bool lost, locked;
  IDirectDrawClipper* clipper;
  int backBuffers;  // a flipping primary's chain length
};
// False for a pointer that is none of the core's surfaces.
bool SurfaceOf(IDirectDrawSurface* surface, SurfaceRecord* record);
bool DirectDrawLive(IDirectDraw* directDraw);
bool ClipperLive(IDirectDrawClipper* clipper);
HWND ClipperWindow(IDirectDrawClipper* clipper);  // null for none or a released one
void CountLiveObjects(int* directDraws, int* surfaces, int* clippers);
DWORD LastCooperativeLevel();  // the last level set, 0 before any

// Forgets every object without telling the device (the simulated platform's
// reset, which forgets its memory itself).
void ResetDirectDraw();

}  // namespace core
