// Our SDL windows as X windows: the pixel format of their screen (for screens
// SDL has no name for), where the server has them, whether a window manager
// runs, and their destruction by another client.
//
// Another client may destroy our window (XDestroyWindow, `xdotool
// windowclose`). We learn it from the window's DestroyNotify, which SDL hands
// on as a system event, or from an error about the window that our next
// request on it meets first. Such an error is expected and swallowed; every
// other error goes to the handler that was there before ours (Xlib's default
// ends the program, as it always did). Main thread only, like SDL's display.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <SDL_syswm.h>

#include "real/real_internal.h"

namespace {

constexpr int kMaxWatched = 16;
constexpr int kMaxGone = 16;

Display* sdlDisplay = nullptr;  // the connection SDL draws through
XErrorHandler previousHandler = nullptr;
unsigned long watched[kMaxWatched];  // our live X windows; 0 is a free entry
unsigned long gone[kMaxGone];        // destroyed by someone else, newest last
int goneCount = 0;

bool Contains(const unsigned long* list, int count, unsigned long id) {
  for (int i = 0; i < count; ++i)
    if (id && list[i] == id) return true;
  return false;
}

bool IsWatched(unsigned long id) { return Contains(watched, kMaxWatched, id); }
bool IsGone(unsigned long id) { return Contains(gone, goneCount < kMaxGone ? goneCount : kMaxGone, id); }

void MarkGone(unsigned long id) {
  if (IsGone(id)) return;
  gone[goneCount++ % kMaxGone] = id;
}

int OnXError(Display* display, XErrorEvent* error) {
  const bool aboutWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (display == sdlDisplay && aboutWindow && (IsWatched(error->resourceid) || IsGone(error->resourceid))) {
    MarkGone(error->resourceid);  // no such window on the server: it was destroyed
    return 0;
  }
  return previousHandler ? previousHandler(display, error) : 0;
}

bool WindowInfo(SDL_Window* sdl, SDL_SysWMinfo* info) {
  SDL_VERSION(&info->version);
  return sdl && SDL_GetWindowWMInfo(sdl, info) && info->subsystem == SDL_SYSWM_X11;
}

}  // namespace

void real::KeepXErrorHandler() {
  XErrorHandler top = XSetErrorHandler(OnXError);
  if (top != OnXError) previousHandler = top;
}

unsigned long real::WatchXWindow(SDL_Window* sdl) {
  SDL_SysWMinfo info;
  if (!WindowInfo(sdl, &info)) return 0;
  sdlDisplay = info.info.x11.display;
  KeepXErrorHandler();
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  const unsigned long id = info.info.x11.window;
  // Whether other windows cover it whole, beside what SDL itself selects;
  // SDL hands the events on as system events and ignores them otherwise.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(sdlDisplay, id, &attributes))
    XSelectInput(sdlDisplay, id, attributes.your_event_mask | VisibilityChangeMask);
  for (unsigned long& entry : watched)
    if (!entry) {
      entry = id;
      break;
    }
  return id;
}

void real::ForgetXWindow(unsigned long id) {
  // A window that is gone stays known as gone: requests already on their way
  // (SDL's own, as it destroys the window) still meet errors about it.
  for (unsigned long& entry : watched)
    if (entry == id) entry = 0;
}

bool real::XWindowGone(unsigned long id) { return IsGone(id); }

void real::NoteSystemEvent(const SDL_SysWMmsg* message) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return;
  const XEvent& e = message->msg.x11.event;
  if (e.type == DestroyNotify && IsWatched(e.xdestroywindow.window)) MarkGone(e.xdestroywindow.window);
  if (e.type == VisibilityNotify && IsWatched(e.xvisibility.window))
    WindowCovered(e.xvisibility.window, e.xvisibility.state == VisibilityFullyObscured);
}

_XDisplay* real::SdlXDisplay() { return sdlDisplay; }

bool real::ScreenVisualFormat(HWND window, DDPIXELFORMAT* format) {
  SDL_SysWMinfo info;
  XWindowAttributes attributes;
  if (!format || !WindowInfo(WindowSdl(window), &info) ||
      !XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) ||
      !attributes.screen)
    return false;
  // The screen's own format is its default visual's, as a display mode's
  // would be; SDL may have picked another visual of the same depth for us.
  const Visual* v = DefaultVisualOfScreen(attributes.screen);
  const int depth = DefaultDepthOfScreen(attributes.screen);
  int bitsPerPixel = 0, count = 0;
  if (XPixmapFormatValues* formats = XListPixmapFormats(info.info.x11.display, &count)) {
    for (int i = 0; i < count; ++i)
      if (formats[i].depth == depth) bitsPerPixel = formats[i].bits_per_pixel;
    XFree(formats);
  }
  if (!v || !bitsPerPixel) return false;
  *format = DDPIXELFORMAT{};
  format->dwSize = DDPIXELFORMAT_SIZE;
  format->dwRGBBitCount = (DWORD)bitsPerPixel;
  if (v->c_class == TrueColor || v->c_class == DirectColor) {
    format->dwFlags = DDPF_RGB;
    format->dwRBitMask = (DWORD)v->red_mask;
    format->dwGBitMask = (DWORD)v->green_mask;
    format->dwBBitMask = (DWORD)v->blue_mask;
  } else if (bitsPerPixel == 8) {
    format->dwFlags = DDPF_PALETTEINDEXED8;
  }
  return true;
}

bool real::XWindowOrigin(SDL_Window* sdl, int* x, int* y) {
  SDL_SysWMinfo info;
  Window child = 0;
  return WindowInfo(sdl, &info) &&
         XTranslateCoordinates(info.info.x11.display, info.info.x11.window,
                               DefaultRootWindow(info.info.x11.display), 0, 0, x, y, &child);
}

bool real::WindowManagerRuns(SDL_Window* sdl) {
  SDL_SysWMinfo info;
  return WindowInfo(sdl, &info) && XWindowManagerNamed(info.info.x11.display);
}
