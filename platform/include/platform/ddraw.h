// The DirectDraw services the display calls, under the names DirectDraw
// publishes them, declared from what the display needs of each: the display
// object, surfaces, the clipper. "ddraw.dll" is reached at run time through
// LoadLibraryA and GetProcAddress("DirectDrawCreate"); both backends answer
// that name with a module of their own.
//
// Layout: DDPIXELFORMAT holds no pointer and is exactly its published 32
// bytes. DDSURFACEDESC carries a pointer (lpSurface), so on a 64-bit build it
// cannot be the published 108 bytes; we keep only the fields the display uses,
// and the caller still puts the published size into dwSize
// (DDSURFACEDESC_SIZE). The backends take that value, and nothing else, as
// the sign of a well-formed description.
#pragma once

#include "platform/win32.h"

typedef uint32_t ULONG;

// Opaque to the display: it passes none of these but null.
struct GUID;
class IUnknown;

// ---- Results ---------------------------------------------------------------
constexpr HRESULT DD_OK = S_OK;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_UNSUPPORTED = (HRESULT)0x80004001u;
constexpr HRESULT DDERR_INVALIDPARAMS = (HRESULT)0x80070057u;
constexpr HRESULT DDERR_OUTOFMEMORY = (HRESULT)0x8007000Eu;
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = (HRESULT)0x8876003Cu;
constexpr HRESULT DDERR_INVALIDMODE = (HRESULT)0x88760078u;
constexpr HRESULT DDERR_INVALIDOBJECT = (HRESULT)0x88760082u;
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = (HRESULT)0x887600E1u;
constexpr HRESULT DDERR_NOTFOUND = (HRESULT)0x887600FFu;
constexpr HRESULT DDERR_NOTFLIPPABLE = (HRESULT)0x8876014Au;
constexpr HRESULT DDERR_SURFACEBUSY = (HRESULT)0x887601AEu;
constexpr HRESULT DDERR_SURFACELOST = (HRESULT)0x887601C2u;
constexpr HRESULT DDERR_NOTLOCKED = (HRESULT)0x887601D2u;
constexpr HRESULT DDERR_REGIONTOOSMALL = (HRESULT)0x8876019Au;
constexpr HRESULT DDERR_NOCLIPLIST = (HRESULT)0x887600CDu;
constexpr HRESULT DDERR_NODIRECTDRAWHW = (HRESULT)0x88760244u;

// ---- Flags -------------------------------------------------------------------
constexpr DWORD DDSCL_FULLSCREEN = 0x1;
constexpr DWORD DDSCL_NORMAL = 0x8;
constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

constexpr DWORD DDSD_CAPS = 0x1;
constexpr DWORD DDSD_HEIGHT = 0x2;
constexpr DWORD DDSD_WIDTH = 0x4;
constexpr DWORD DDSD_PITCH = 0x8;
constexpr DWORD DDSD_BACKBUFFERCOUNT = 0x20;
constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

constexpr DWORD DDSCAPS_BACKBUFFER = 0x4;
constexpr DWORD DDSCAPS_COMPLEX = 0x8;
constexpr DWORD DDSCAPS_FLIP = 0x10;
constexpr DWORD DDSCAPS_FRONTBUFFER = 0x20;
constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr DWORD DDSCAPS_VIDEOMEMORY = 0x4000;

constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
constexpr DWORD DDPF_RGB = 0x40;

constexpr DWORD DDLOCK_WAIT = 0x1;
constexpr DWORD DDBLT_COLORFILL = 0x400;  // fill the destination with DDBLTFX's dwFillColor
constexpr DWORD DDBLT_WAIT = 0x01000000;
constexpr DWORD DDFLIP_WAIT = 0x1;

// ---- Records -------------------------------------------------------------------
struct DDSCAPS {
  DWORD dwCaps;
};

struct DDPIXELFORMAT {
  DWORD dwSize;  // DDPIXELFORMAT_SIZE
  DWORD dwFlags;  // DDPF_RGB for a direct-colour format
  DWORD dwFourCC;
  DWORD dwRGBBitCount;  // bits per pixel: 8, 16, 24, 32
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};
constexpr DWORD DDPIXELFORMAT_SIZE = 32;
static_assert(sizeof(DDPIXELFORMAT) == DDPIXELFORMAT_SIZE, "DDPIXELFORMAT is 32 bytes");

struct DDSURFACEDESC {
  DWORD dwSize;  // DDSURFACEDESC_SIZE
  DWORD dwFlags;  // which of the fields below are meant (DDSD_*)
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;  // bytes from one row to the next, filled by Lock
  DWORD dwBackBufferCount;
  void* lpSurface;  // the top row, filled by Lock
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};
constexpr DWORD DDSURFACEDESC_SIZE = 108;  // the published size, whatever sizeof says

// What a blit does besides copying; only the fill colour is used, a pixel
// value in the surface's own format.
struct DDBLTFX {
  DWORD dwSize;  // DDBLTFX_SIZE
  DWORD dwFillColor;
};
constexpr DWORD DDBLTFX_SIZE = 100;  // the published size, as for DDSURFACEDESC

// ---- Objects ---------------------------------------------------------------
// Each object is given up with Release. A failed creation leaves its out
// pointer null.
class IUnknown {
 public:
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

class IDirectDrawClipper;

class IDirectDrawSurface : public IUnknown {
 public:
  virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) = 0;
  virtual HRESULT GetPixelFormat(DDPIXELFORMAT* format) = 0;
  // rect null: the whole surface. Fills lpSurface and lPitch.
  virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
  virtual HRESULT Unlock(void* surfaceData) = 0;
  // Gives back the memory of a surface the platform took away.
  virtual HRESULT Restore() = 0;
  // DDERR_SURFACELOST while the platform has taken the memory away (what it
  // held is gone), DD_OK otherwise.
  virtual HRESULT IsLost() = 0;
  // Copies source's sourceRect, scaled, onto destRect of this surface; with
  // DDBLT_COLORFILL (no source) fills destRect with effects->dwFillColor. A
  // present onto the primary draws and sends only what may differ from what
  // the window shows: what was locked of the source since its last present
  // (a lock of a rectangle marks that rectangle, a lock without one the
  // whole surface), unless something spoilt the window's picture.
  virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags,
                      DDBLTFX* effects) = 0;
  virtual HRESULT Flip(IDirectDrawSurface* target, DWORD flags) = 0;
  virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;

 protected:
  ~IDirectDrawSurface() = default;
};

class IDirectDrawClipper : public IUnknown {
 public:
  virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
  // What can be seen of the window's client area, in screen coordinates: no
  // rectangle while the window is hidden, minimised or covered whole. With
  // `clipList` null, *size gets the bytes the list needs; otherwise the list
  // (at most *size bytes) is written. `clip` (a rectangle to intersect
  // with) must be null here.
  virtual HRESULT GetClipList(RECT* clip, RGNDATA* clipList, DWORD* size) = 0;

 protected:
  ~IDirectDrawClipper() = default;
};

class IDirectDraw : public IUnknown {
 public:
  virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface,
                                IUnknown* outer) = 0;
  virtual HRESULT RestoreDisplayMode() = 0;
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
  virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;

 protected:
  ~IDirectDraw() = default;
};

typedef IDirectDraw* LPDIRECTDRAW;
typedef IDirectDrawSurface* LPDIRECTDRAWSURFACE;
typedef IDirectDrawClipper* LPDIRECTDRAWCLIPPER;

// The type of the "DirectDrawCreate" entry of "ddraw.dll".
typedef HRESULT (*LPDIRECTDRAWCREATE)(GUID* driver, IDirectDraw** directDraw, IUnknown* outer);
