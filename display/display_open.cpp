// Opening the display: every step that can fail ends the open at once with 0
// and leaves what the earlier steps made in place for DisplayClose.
#include <cstdio>

#include "display/display.h"
#include "display/display_internal.h"
#include "display/display_menu.h"

namespace {

// Why the last open failed, in words for the user.
char failure[160] = "it was never opened";

// Copies the words, because FailWithLastError passes a buffer on its own stack, and returns 0 so
// that a caller can end the open in one statement.
int Fail(const char* why) {
  std::snprintf(failure, sizeof failure, "%s", why);
  return 0;
}

void FillWindowClass(WNDCLASSA& c, const char* title, int windowed) {
  // The picture is stretched to the client area, so a change of size must repaint all of it.
  // Without CS_DBLCLKS the window procedure would get no WM_LBUTTONDBLCLK.
  c.style = windowed ? CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS : 0;  // a double click: full screen
  c.lpfnWndProc = DisplayWindowProc;
  c.cbClsExtra = 0;
  c.cbWndExtra = 0;
  c.hInstance = nullptr;
  c.hIcon = nullptr;
  c.hCursor = windowed ? LoadCursorA(nullptr, IDC_ARROW) : nullptr;
  // With no brush the platform erases nothing before a paint; DisplayPaintBars and DisplayPresent
  // cover the client area.
  c.hbrBackground = nullptr;
  c.lpszMenuName = nullptr;
  // Only the pointer is kept, and DisplayShowState reads it later as the opening title, so the
  // caller's string must outlive the open display.
  c.lpszClassName = title;
}

// DirectDraw reads only the fields that `flags` names; a caller that names a size or a buffer
// count fills it in afterwards.
DDSURFACEDESC SurfaceDesc(DWORD flags, DWORD caps) {
  DDSURFACEDESC d{};
  d.dwSize = DDSURFACEDESC_SIZE;
  d.dwFlags = flags;
  d.ddsCaps.dwCaps = caps;
  return d;
}

int OpenWindowed(DisplayState& s, const char* title) {
  RECT r{0, 0, s.imageWidth, s.imageHeight};
  // Grows the client size to the outer size around it. Left and top turn negative, so the outer
  // size is a difference: -8 to 648 is 656 wide for a 640 picture.
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  const int32_t outerWidth = r.right - r.left;
  const int32_t outerHeight = r.bottom - r.top;
  // Floor halving of a signed difference: a window larger than the screen
  // overhangs both edges evenly.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - outerWidth) >> 1;
  // On a screen 1080 high an outer height of 1101 gives -21 >> 1 = -11, where a division would
  // give -10.
  const int y = (GetSystemMetrics(SM_CYSCREEN) - outerHeight) >> 1;
  s.window = CreateWindowExA(0, title, title, WS_OVERLAPPEDWINDOW, x, y, outerWidth, outerHeight,
                             nullptr, nullptr, nullptr, nullptr);
  ShowWindow(s.window, SW_SHOWNORMAL);

  // FALSE asks for this window's own copy of the system menu, so the entries appended below appear
  // in no other window.
  s.systemMenu = GetSystemMenu(s.window, FALSE);
  for (int i = 0; i < kDisplayMenuCount; ++i) {
    char text[64];
    const UINT flags = DisplayMenuItem(kDisplayMenu[i], text, sizeof text);
    AppendMenuA(s.systemMenu, flags, kDisplayMenu[i].command, flags & MF_SEPARATOR ? nullptr : text);
  }
  s.outerWidth = outerWidth;
  s.outerHeight = outerHeight;

  // Must come before the surfaces: DirectDraw makes none until the cooperative level is set.
  if (FAILED(s.directDraw->SetCooperativeLevel(s.window, DDSCL_NORMAL)))
    return Fail("the window could not be made or shared with DirectDraw");

  DDSURFACEDESC primary = SurfaceDesc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY);
  if (FAILED(s.directDraw->CreateSurface(&primary, &s.primary, nullptr)))
    return Fail("the primary surface could not be made");

  // No pixel format is asked for, so the surface takes the primary's, and the converter chosen
  // from the primary in DisplayOpen fits this one too.
  DDSURFACEDESC offscreen = SurfaceDesc(DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH, DDSCAPS_OFFSCREENPLAIN);
  offscreen.dwHeight = (DWORD)s.imageHeight;
  offscreen.dwWidth = (DWORD)s.imageWidth;
  if (FAILED(s.directDraw->CreateSurface(&offscreen, &s.offscreen, nullptr)))
    return Fail("the offscreen surface could not be made");

  // The primary is the whole desktop; the clipper keeps the blits to the visible parts of this
  // window. DisplayPictureSeen reads the same clip list.
  if (FAILED(s.directDraw->CreateClipper(0, &s.clipper, nullptr)))
    return Fail("the clipper could not be made");
  if (FAILED(s.clipper->SetHWnd(0, s.window))) return Fail("the clipper could not follow the window");
  if (FAILED(s.primary->SetClipper(s.clipper)))
    return Fail("the clipper could not be attached to the primary surface");

  s.drawTarget = s.offscreen;
  return 1;
}

int OpenFullscreen(DisplayState& s, const char* title) {
  // Never shown by us: the platform shows it when the screen is taken.
  s.window = CreateWindowExA(0, title, title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                             nullptr);
  // Exclusive use is the precondition for both the mode change and the flipping chain below.
  if (FAILED(s.directDraw->SetCooperativeLevel(s.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)))
    return Fail("the screen could not be taken for fullscreen use");

  const DWORD w = (DWORD)s.imageWidth, h = (DWORD)s.imageHeight;
  // The first depth accepted ends the chain of tries; DisplayOpen later reads the resulting format
  // from the primary and picks the converter by it.
  if (FAILED(s.directDraw->SetDisplayMode(w, h, 32)) &&
      FAILED(s.directDraw->SetDisplayMode(w, h, 24)) &&
      FAILED(s.directDraw->SetDisplayMode(w, h, 16)))
    return Fail("the screen offers no display mode of the picture's size");

  DDSURFACEDESC chain = SurfaceDesc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                    DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX |
                                        DDSCAPS_VIDEOMEMORY);
  // Two back buffers let drawing go on while a flip is pending; where that chain cannot be made,
  // the same description is tried with one.
  chain.dwBackBufferCount = 2;
  if (FAILED(s.directDraw->CreateSurface(&chain, &s.primary, nullptr))) {
    chain.dwBackBufferCount = 1;
    if (FAILED(s.directDraw->CreateSurface(&chain, &s.primary, nullptr)))
      return Fail("no flipping chain could be made");
  }

  // A flip exchanges the memory behind the surfaces, not the objects, so this one pointer remains
  // the buffer to draw into after each Flip.
  DDSCAPS backBuffer{DDSCAPS_BACKBUFFER};
  if (FAILED(s.primary->GetAttachedSurface(&backBuffer, &s.drawTarget)))
    return Fail("the flipping chain has no back buffer");
  return 1;
}

// A failed platform call: the platform's own words for its last error, or
// `otherwise` with the code when it has none.
int FailWithLastError(const char* otherwise) {
  // Read first, before another platform call can overwrite it.
  const DWORD code = GetLastError();
  char words[sizeof failure];
  // No arguments are passed, so placeholders such as %1 in a system message must be left alone. A
  // length of 0 means no text was found.
  DWORD length = code ? FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, code, 0, words, sizeof words, nullptr)
                      : 0;
  // System messages end in a full stop and a line end; ours is a phrase.
  while (length > 0 && (words[length - 1] == '\n' || words[length - 1] == '\r' ||
                        words[length - 1] == '.' || words[length - 1] == ' '))
    words[--length] = '\0';
  if (length > 0) return Fail(words);
  if (code) {
    std::snprintf(failure, sizeof failure, "%s (error %u)", otherwise, (unsigned)code);
    return 0;
  }
  return Fail(otherwise);
}

// Each round clears the lowest set bit, so 0xF800 takes five rounds and gives 5.
int CountBits(DWORD mask) {
  int n = 0;
  for (; mask; mask &= mask - 1) ++n;
  return n;
}

// The screen's format in the user's terms: its colour depth and layout.
int FailForFormat(const DDPIXELFORMAT& f) {
  char format[64];
  if (f.dwFlags & DDPF_RGB) {
    // Masks 0xF800, 0x07E0 and 0x001F read "16 bits per pixel, RGB 5-6-5". Only colour bits are
    // summed, so a 32-bit screen with 8-8-8 masks reads as 24.
    const int red = CountBits(f.dwRBitMask), green = CountBits(f.dwGBitMask),
              blue = CountBits(f.dwBBitMask);
    std::snprintf(format, sizeof format, "%d bits per pixel, RGB %d-%d-%d", red + green + blue, red,
                  green, blue);
  } else {
    std::snprintf(format, sizeof format, "%u bits per pixel, %s", (unsigned)f.dwRGBBitCount,
                  f.dwFlags & DDPF_PALETTEINDEXED8 ? "palette" : "not RGB");
  }
  std::snprintf(failure, sizeof failure,
                "the screen's pixel format (%s) is not supported; use a 16-, 24- or 32-bit screen",
                format);
  return 0;
}

}  // namespace

// Points at the one static buffer: the next failure overwrites it, and a successful open leaves
// the old words in place.
const char* DisplayFailure() { return failure; }

int DisplayOpen(const char* title, int width, int height, int windowed) {
  DisplayState& s = displayState;
  // Set before a window exists, because CreateWindowExA already sends messages to
  // DisplayWindowProc, which chooses its branch by this field.
  s.windowed = windowed;
  s.imageWidth = width;
  s.imageHeight = height;

  // Loaded at run time, so a system without the library gets a message instead of a program that
  // will not start.
  s.ddrawLibrary = LoadLibraryA("ddraw.dll");
  if (!s.ddrawLibrary) return Fail("\"ddraw.dll\" could not be loaded");
  FARPROC entry = GetProcAddress(s.ddrawLibrary, "DirectDrawCreate");
  if (!entry) return Fail("\"ddraw.dll\" has no entry \"DirectDrawCreate\"");
  // An entry comes untyped; void (*)() is the type that converts to any other.
  auto create = reinterpret_cast<LPDIRECTDRAWCREATE>(reinterpret_cast<void (*)()>(entry));
  if (FAILED(create(nullptr, &s.directDraw, nullptr)))
    return FailWithLastError("no DirectDraw object could be made");

  // The class must be registered before either opener runs, as both create their window by this
  // name.
  FillWindowClass(s.windowClass, title, windowed);
  RegisterClassA(&s.windowClass);

  // The opener has already put its reason into `failure`.
  if (!(windowed ? OpenWindowed(s, title) : OpenFullscreen(s, title))) return 0;

  DDPIXELFORMAT format{};
  format.dwSize = DDPIXELFORMAT_SIZE;
  // Asked only now, since taking the full screen may have changed the colour depth.
  if (FAILED(s.primary->GetPixelFormat(&format)))
    return Fail("the screen's pixel format could not be read");
  // Cleared first, so that a screen that is not RGB cannot keep the converter of an earlier open.
  s.converter = nullptr;
  if (format.dwFlags & DDPF_RGB)  // not a palette or other non-RGB display
    s.converter = SelectConverter(format.dwRGBBitCount, format.dwRBitMask, format.dwGBitMask,
                                  format.dwBBitMask);
  if (!s.converter) return FailForFormat(format);

  // Reached only when every step worked, so a failed open leaves the screen saver setting alone.
  // The last 0 keeps the change out of the user's profile.
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
  return 1;
}
