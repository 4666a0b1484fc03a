// The real device's windows: each of the core's windows is an SDL window, and
// SDL's events are reported to the core as the messages, keys, clicks,
// paints, placements and menu requests they stand for. Where a window is
// goes back to the core as the X server has it (SDL keeps the position last
// asked for when a window manager did not honour it), how large as SDL
// makes it. The desktop's full screen is the window manager's
// (_NET_WM_STATE_FULLSCREEN, through SDL); without a window manager the
// window is placed over the screen itself.
#include <X11/Xlib.h>
#include <poll.h>

#include "core/core.h"
#include "core/device.h"
#include "real/real_internal.h"

namespace {

struct Native {
  HWND window;  // null: a free entry
  SDL_Window* sdl;
  Uint32 sdlId;
  unsigned generation;  // of the window's surface
  unsigned long xid;    // the X window, watched for its destruction by others
  bool gone;            // destroyed by another client: closed for us
  bool fullScreenByManager;  // in the window manager's full screen
  // Why none of it may be seen now: unmapped, minimised, covered whole.
  bool unmapped, minimised, covered;
};

Native natives[core::kMaxWindows];
unsigned generations = 0;  // a stale surface never matches a new window
SDL_Cursor* arrowCursor = nullptr;

Native* Find(HWND window) {
  for (Native& n : natives)
    if (window && n.window == window) return &n;
  return nullptr;
}

Native* FromSdlId(Uint32 id) {
  for (Native& n : natives)
    if (n.window && n.sdlId == id) return &n;
  return nullptr;
}

// The core learns whether any of the window can be seen.
void ReportSight(const Native& n) { core::WindowObscured(n.window, n.unmapped || n.minimised || n.covered); }

// The core learns where SDL has the window and how large.
void Report(const Native& n) {
  int x = 0, y = 0, width = 0, height = 0;
  if (!real::XWindowOrigin(n.sdl, &x, &y)) SDL_GetWindowPosition(n.sdl, &x, &y);
  SDL_GetWindowSize(n.sdl, &width, &height);
  core::WindowPlaced(n.window, x, y, width, height);
}

// The client side an outer side leaves inside the frame, as SDL can make it:
// at least 1 (SDL has no empty windows), at most the largest we announce.
int ClientSide(int outer, int frameBefore, int frameAfter) {
  const int side = outer - frameBefore - frameAfter;
  return side < 1 ? 1 : side > real::kMaxWindowSide ? real::kMaxWindowSide : side;
}

// SDL hands out a new window surface: the old one must not be drawn on, and
// the new one holds nothing yet.
void SurfaceReplaced(Native& n) {
  n.generation = ++generations;
  core::WindowSurfaceLost(n.window);
  core::Invalidate(n.window);
}

unsigned HeldKeys(Uint16 mod) {
  return ((mod & KMOD_SHIFT) ? core::kHeldShift : 0u) | ((mod & KMOD_CTRL) ? core::kHeldControl : 0u) |
         ((mod & KMOD_ALT) ? core::kHeldAlt : 0u);
}

// The virtual-key code of an SDL key, for WM_KEYDOWN; 0 for keys we do not name.
WPARAM VirtualKey(SDL_Keycode key) {
  if (key >= 'a' && key <= 'z') return (WPARAM)(key - 'a' + 'A');
  if (key >= '0' && key <= '9') return (WPARAM)key;
  if (key >= SDLK_F1 && key <= SDLK_F12) return (WPARAM)(VK_F1 + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_TAB: return VK_TAB;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    default: return 0;
  }
}

// From the keyboard the menu opens at the pointer when it is over the
// window, otherwise at the client area's corner.
bool MenuFromKeyboard(const Native& n) {
  int mouseX = 0, mouseY = 0, width = 0, height = 0;
  SDL_GetWindowSize(n.sdl, &width, &height);
  if (SDL_GetMouseFocus() == n.sdl) {
    SDL_GetMouseState(&mouseX, &mouseY);
    if (mouseX >= 0 && mouseY >= 0 && mouseX < width && mouseY < height)
      return core::SystemMenuRequested(n.window, mouseX, mouseY);
  }
  return core::SystemMenuRequested(n.window, 0, 0);
}

void WindowEvent(Native& n, const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:  // the frame's close button, or the window manager's menu
      core::PostMessage(n.window, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_SHOWN:  // by us, or by SDL for the screen it took
      core::WindowShown(n.window);
      n.unmapped = false;
      ReportSight(n);
      break;
    case SDL_WINDOWEVENT_HIDDEN:  // unmapped: by a window manager as it minimises, say
      n.unmapped = true;
      ReportSight(n);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      n.minimised = true;
      ReportSight(n);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      n.minimised = false;
      ReportSight(n);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      // Some of it is in sight, whatever was said before.
      core::Invalidate(n.window);
      n.covered = false;
      ReportSight(n);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      SurfaceReplaced(n);
      Report(n);
      break;
    case SDL_WINDOWEVENT_MOVED:
      Report(n);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      core::PostMessage(n.window, WM_ACTIVATEAPP, TRUE, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      core::PostMessage(n.window, WM_ACTIVATEAPP, FALSE, 0);
      break;
    default:
      break;
  }
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      if (Native* n = FromSdlId(e.window.windowID)) WindowEvent(*n, e.window);
      return;
    case SDL_MOUSEBUTTONDOWN: {
      const Native* n = FromSdlId(e.button.windowID);
      if (n && e.button.button == SDL_BUTTON_LEFT)
        core::LeftButtonPressed(n->window, e.button.x, e.button.y, e.button.clicks);
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      // On the release, as Windows opens a context menu: while the button is
      // down the X server holds the pointer for our window, and the menu
      // could not take it.
      const Native* n = FromSdlId(e.button.windowID);
      if (n && e.button.button == SDL_BUTTON_RIGHT) core::SystemMenuRequested(n->window, e.button.x, e.button.y);
      return;
    }
    case SDL_MOUSEMOTION:
      if (const Native* n = FromSdlId(e.motion.windowID))
        core::SendMessage(n->window, WM_SETCURSOR, (WPARAM)n->window, HTCLIENT | (LPARAM)WM_MOUSEMOVE << 16);
      return;
    case SDL_SYSWMEVENT:
      real::NoteSystemEvent(e.syswm.msg);
      return;
    case SDL_KEYDOWN: {
      const Native* n = FromSdlId(e.key.windowID);
      if (!n) return;
      const SDL_Keycode key = e.key.keysym.sym;
      const bool menuKey =
          key == SDLK_APPLICATION || key == SDLK_MENU || (key == SDLK_F10 && (e.key.keysym.mod & KMOD_SHIFT));
      if (menuKey && MenuFromKeyboard(*n)) return;
      if (WPARAM vk = VirtualKey(key)) core::PostKeyDown(n->window, (int)vk, e.key.repeat != 0, HeldKeys(e.key.keysym.mod));
      return;
    }
    default:
      return;
  }
}

}  // namespace

// ---- For the other real display files -------------------------------------------
SDL_Window* real::WindowSdl(HWND window) {
  const Native* n = Find(window);
  return n && !n->gone ? n->sdl : nullptr;  // nothing can be drawn in a destroyed window
}

unsigned real::WindowSurfaceGeneration(HWND window) {
  const Native* n = Find(window);
  return n ? n->generation : 0;
}

void real::WindowSurfaceLost(HWND window) {
  if (Native* n = Find(window)) SurfaceReplaced(*n);
}

void real::WindowReport(HWND window) {
  if (const Native* n = Find(window)) Report(*n);
}

void real::WindowCovered(unsigned long id, bool covered) {
  for (Native& n : natives)
    if (n.window && id && n.xid == id) {
      n.covered = covered;
      ReportSight(n);
    }
}

// ---- The device --------------------------------------------------------------------
bool device::ScreenSize(int* width, int* height) {
  SDL_DisplayMode mode;
  if (!real::VideoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  *width = mode.w;
  *height = mode.h;
  return true;
}

// SDL sizes the client area; the frame goes around it. A new window's
// position is the frame's (the window manager puts its frame's corner where
// the window asks to be), so it is given as it came.
bool device::CreateNativeWindow(HWND window, const char* title, DWORD style, int x, int y, int width,
                                int height, const Frame& f) {
  Native* n = nullptr;
  for (Native& candidate : natives)
    if (!n && !candidate.window) n = &candidate;
  if (!n || !real::VideoReady()) return false;
  const int clientWidth = ClientSide(width, f.left, f.right);
  const int clientHeight = ClientSide(height, f.top, f.bottom);
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if (!(style & core::kFramedStyles)) flags |= SDL_WINDOW_BORDERLESS;
  SDL_Window* sdl = SDL_CreateWindow(title ? title : "", x, y, clientWidth, clientHeight, flags);
  if (!sdl) return false;
  // Announced to the window manager; SDL holds our own resizes to it too.
  SDL_SetWindowMaximumSize(sdl, real::kMaxWindowSide, real::kMaxWindowSide);
  real::SetProgramIdentity(sdl);
  *n = Native{window, sdl, SDL_GetWindowID(sdl), ++generations, 0, false, false, false, false, false};
  n->xid = real::WatchXWindow(sdl);
  Report(*n);
  return true;
}

// SDL places the client area and moves the frame by what the window manager
// told it the frame is.
void device::PlaceNativeWindow(HWND window, int x, int y, int width, int height, const Frame& f, bool move,
                               bool size) {
  Native* n = Find(window);
  if (!n) return;
  if (size) {
    int oldWidth = 0, oldHeight = 0;
    SDL_GetWindowSize(n->sdl, &oldWidth, &oldHeight);
    const int clientWidth = ClientSide(width, f.left, f.right);
    const int clientHeight = ClientSide(height, f.top, f.bottom);
    if (clientWidth != oldWidth || clientHeight != oldHeight) {
      SDL_SetWindowSize(n->sdl, clientWidth, clientHeight);
      SurfaceReplaced(*n);  // SDL drops the old window surface at once
    }
  }
  if (move) SDL_SetWindowPosition(n->sdl, x + f.left, y + f.top);
  Report(*n);
}

void device::ShowNativeWindow(HWND window, int command) {
  const Native* n = Find(window);
  if (!n) return;
  switch (command) {
    case SW_HIDE:
      SDL_HideWindow(n->sdl);
      return;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      SDL_ShowWindow(n->sdl);
      SDL_MinimizeWindow(n->sdl);
      return;
    case SW_SHOWMAXIMIZED:
      SDL_ShowWindow(n->sdl);
      SDL_MaximizeWindow(n->sdl);
      return;
    default:
      SDL_ShowWindow(n->sdl);
      return;
  }
}

void device::FullScreenNativeWindow(HWND window, bool fullScreen) {
  Native* n = Find(window);
  if (!n || n->gone) return;
  if (fullScreen) {
    n->fullScreenByManager = real::WindowManagerRuns(n->sdl);
    if (n->fullScreenByManager) {
      SDL_SetWindowFullscreen(n->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      // Nothing else frames or places windows: over the screen is full screen.
      SDL_Rect screen{0, 0, 0, 0};
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(n->sdl), &screen);
      SDL_SetWindowSize(n->sdl, screen.w, screen.h);
      SDL_SetWindowPosition(n->sdl, screen.x, screen.y);
      SDL_RaiseWindow(n->sdl);
    }
  } else if (n->fullScreenByManager) {
    SDL_SetWindowFullscreen(n->sdl, 0);
    n->fullScreenByManager = false;
  }
  SurfaceReplaced(*n);
  if (fullScreen) Report(*n);  // leaving, the core places the window next
}

bool device::WorkArea(RECT* area) {
  SDL_Rect usable;
  if (!real::VideoReady() || SDL_GetDisplayUsableBounds(0, &usable) != 0) return false;
  *area = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
  return true;
}

void device::DestroyNativeWindow(HWND window) {
  Native* n = Find(window);
  if (!n) return;
  real::SystemMenuForget(window);
  SDL_DestroyWindow(n->sdl);
  real::ForgetXWindow(n->xid);
  *n = Native{};
}

void device::PumpEvents() {
  static bool textInputStopped = false;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (!textInputStopped) {
    SDL_StopTextInput();  // keys only: no text events, no input method
    textInputStopped = true;
  }
  real::GtkRunPending();
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
  // A window that another client destroyed is closed, as by its close button.
  for (Native& n : natives)
    if (n.window && !n.gone && real::XWindowGone(n.xid)) {
      n.gone = true;
      core::PostMessage(n.window, WM_CLOSE, 0, 0);
    }
}

// SDL's queue is empty after a pump; what may still come is on SDL's X
// connection (ours and the window manager's events for our windows) or on
// the keyboard's. Events read already while Xlib waited for a reply are no
// longer on the connection: XPending takes them (and whatever has arrived)
// into Xlib's queue without waiting.
bool device::WaitForEvents(DWORD milliseconds) {
  Display* x = real::SdlXDisplay();
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !x) {
    SDL_Delay(milliseconds);
    return false;
  }
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || XPending(x) > 0) return true;
  pollfd fds[2] = {{ConnectionNumber(x), POLLIN, 0}, {real::KeyboardEventsDescriptor(), POLLIN, 0}};
  return poll(fds, fds[1].fd >= 0 ? 2 : 1, (int)milliseconds) > 0;
}

DWORD device::MessageTime() { return SDL_GetTicks(); }

bool device::ShowCursor(bool arrow) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  if (arrow) {
    if (!arrowCursor) arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrowCursor) SDL_SetCursor(arrowCursor);
    SDL_ShowCursor(SDL_ENABLE);
  } else {
    SDL_ShowCursor(SDL_DISABLE);
  }
  return true;
}
