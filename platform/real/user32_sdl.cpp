// Windows, classes, messages, cursor and metrics over SDL2. Each of our
// windows is an SDL window; SDL's events become the messages that the
// window's procedure gets from PeekMessageA and DispatchMessageA.
#include <cstring>

#include "display_real.h"
#include "keyboard_watch.h"

namespace {

constexpr int kMaxWindows = 8;
constexpr int kMaxClasses = 16;
constexpr int kQueueCapacity = 256;
constexpr DWORD kFramedStyles = 0x00C00000 | 0x00040000;  // WS_CAPTION | WS_THICKFRAME
constexpr DWORD kThickFrame = 0x00040000;
constexpr DWORD kSysMenuStyle = 0x00080000;
constexpr UINT kMouseMove = 0x0200;  // WM_MOUSEMOVE, for WM_SETCURSOR's lParam
constexpr LPARAM kHitClient = 1;     // HTCLIENT

struct Window {
  bool live;
  SDL_Window* sdl;
  Uint32 sdlId;
  WNDPROC proc;
  UINT classStyle;
  HCURSOR cursor;  // the class's
  DWORD style;
  real::Frame frame;  // what the window manager adds, as AdjustWindowRect said
  bool invalid;       // a WM_PAINT is due
  unsigned generation;
  unsigned long xid;  // the X window, watched for its destruction by others
  bool gone;          // destroyed by another client: closed for us
};

struct Class {
  char name[64];
  WNDCLASSA record;
};

Window windows[kMaxWindows];
Class classes[kMaxClasses];
int classCount = 0;
MSG queue[kQueueCapacity];
int queueLength = 0;

int arrowToken;
HCURSOR currentCursor = nullptr;
HCURSOR appliedCursor = nullptr;  // what SDL shows, once cursorApplied
bool cursorApplied = false;
SDL_Cursor* arrowCursor = nullptr;

HWND Handle(Window& w) { return reinterpret_cast<HWND>(&w); }

Window* FromHandle(HWND handle) {
  for (Window& w : windows)
    if (Handle(w) == handle) return w.live ? &w : nullptr;
  return nullptr;
}

Class* FindClass(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < classCount; ++i)
    if (std::strcmp(classes[i].name, name) == 0) return &classes[i];
  return nullptr;
}

real::Frame FrameOf(DWORD style) {
  return (style & kFramedStyles) ? real::WindowManagerFrame() : real::Frame{0, 0, 0, 0};
}

LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FromHandle(handle);
  if (!w || !w->proc) return 0;
  return w->proc(handle, message, wParam, lParam);
}

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (queueLength == kQueueCapacity) return false;
  MSG& m = queue[queueLength++];
  m = MSG{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = SDL_GetTicks();
  return true;
}

// The virtual-key code of an SDL key, for WM_KEYDOWN; 0 for keys we do not name.
WPARAM VirtualKey(SDL_Keycode key) {
  if (key >= 'a' && key <= 'z') return (WPARAM)(key - 'a' + 'A');
  if (key >= '0' && key <= '9') return (WPARAM)key;
  if (key >= SDLK_F1 && key <= SDLK_F12) return (WPARAM)(0x70 + (key - SDLK_F1));
  switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: return 0x0D;
    case SDLK_SPACE: return 0x20;
    case SDLK_TAB: return 0x09;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    default: return 0;
  }
}

void OpenMenuFromKeyboard(HWND handle, SDL_Window* sdl) {
  int mouseX = 0, mouseY = 0, width = 0, height = 0;
  SDL_GetWindowSize(sdl, &width, &height);
  if (SDL_GetMouseFocus() == sdl) {
    SDL_GetMouseState(&mouseX, &mouseY);
    if (mouseX >= 0 && mouseY >= 0 && mouseX < width && mouseY < height) {
      real::SystemMenuPopup(handle, mouseX, mouseY);
      return;
    }
  }
  real::SystemMenuPopup(handle, 0, 0);
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_WINDOWEVENT: {
      HWND handle = real::WindowFromSdlId(e.window.windowID);
      Window* w = FromHandle(handle);
      if (!w) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:  // the frame's close button, or the window manager's menu
          Post(handle, WM_CLOSE, 0, 0);
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
          w->invalid = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          ++w->generation;  // SDL hands out a new window surface
          if (w->classStyle & (CS_HREDRAW | CS_VREDRAW)) w->invalid = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Post(handle, WM_ACTIVATEAPP, TRUE, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Post(handle, WM_ACTIVATEAPP, FALSE, 0);
          break;
        default:
          break;
      }
      return;
    }
    case SDL_MOUSEBUTTONUP: {
      // On the release, as Windows opens a context menu: while the button is
      // down the X server holds the pointer for our window, and the menu
      // could not take it.
      HWND handle = real::WindowFromSdlId(e.button.windowID);
      Window* w = FromHandle(handle);
      if (w && e.button.button == SDL_BUTTON_RIGHT && (w->style & kSysMenuStyle))
        real::SystemMenuPopup(handle, e.button.x, e.button.y);
      return;
    }
    case SDL_MOUSEMOTION: {
      HWND handle = real::WindowFromSdlId(e.motion.windowID);
      if (FromHandle(handle)) Send(handle, WM_SETCURSOR, (WPARAM)handle, kHitClient | (LPARAM)kMouseMove << 16);
      return;
    }
    case SDL_SYSWMEVENT:
      real::NoteSystemEvent(e.syswm.msg);
      return;
    case SDL_KEYDOWN: {
      HWND handle = real::WindowFromSdlId(e.key.windowID);
      Window* w = FromHandle(handle);
      if (!w) return;
      const SDL_Keycode key = e.key.keysym.sym;
      const bool menuKey =
          key == SDLK_APPLICATION || key == SDLK_MENU || (key == SDLK_F10 && (e.key.keysym.mod & KMOD_SHIFT));
      if (menuKey && (w->style & kSysMenuStyle)) {
        OpenMenuFromKeyboard(handle, w->sdl);
        return;
      }
      if (WPARAM vk = VirtualKey(key)) Post(handle, WM_KEYDOWN, vk, e.key.repeat ? (LPARAM)1 << 30 : 0);
      return;
    }
    default:
      return;
  }
}

void Pump() {
  static bool textInputStopped = false;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (!textInputStopped) {
    SDL_StopTextInput();  // keys only: no text events, no input method
    textInputStopped = true;
  }
  real::SystemMenuPump();
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
  // A window that another client destroyed is closed, as by its close button.
  for (Window& w : windows)
    if (w.live && !w.gone && real::XWindowGone(w.xid)) {
      w.gone = true;
      Post(Handle(w), WM_CLOSE, 0, 0);
    }
}

bool Matches(const MSG& m, HWND filter, UINT low, UINT high) {
  if (filter && m.hwnd != filter) return false;
  if ((low || high) && (m.message < low || m.message > high)) return false;
  return true;
}

}  // namespace

// ---- For the other display files ----------------------------------------------
SDL_Window* real::WindowSdl(HWND window) {
  Window* w = FromHandle(window);
  return w && !w->gone ? w->sdl : nullptr;  // nothing can be drawn in a destroyed window
}

HWND real::WindowFromSdlId(Uint32 id) {
  for (Window& w : windows)
    if (w.live && w.sdlId == id) return Handle(w);
  return nullptr;
}

unsigned real::WindowSurfaceGeneration(HWND window) {
  Window* w = FromHandle(window);
  return w ? w->generation : 0;
}

void real::WindowSurfaceLost(HWND window) {
  if (Window* w = FromHandle(window)) ++w->generation;
}

bool real::WindowClientOrigin(HWND window, int* x, int* y) {
  Window* w = FromHandle(window);
  if (!w) return false;
  SDL_GetWindowPosition(w->sdl, x, y);
  return true;
}

bool real::PostToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Post(window, message, wParam, lParam);
}

// ---- user32 ---------------------------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  if (FindClass(windowClass->lpszClassName) || classCount == kMaxClasses) return 0;
  if (std::strlen(windowClass->lpszClassName) >= sizeof classes[0].name) return 0;
  Class& c = classes[classCount++];
  std::strcpy(c.name, windowClass->lpszClassName);
  c.record = *windowClass;
  c.record.lpszClassName = c.name;
  return (ATOM)classCount;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  if (!instance && cursorName == IDC_ARROW) return reinterpret_cast<HCURSOR>(&arrowToken);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = currentCursor;
  currentCursor = cursor;
  // Every mouse move asks again; SDL is told only of a change.
  if ((cursorApplied && cursor == appliedCursor) || !SDL_WasInit(SDL_INIT_VIDEO)) return previous;
  if (cursor == reinterpret_cast<HCURSOR>(&arrowToken)) {
    if (!arrowCursor) arrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (arrowCursor) SDL_SetCursor(arrowCursor);
    SDL_ShowCursor(SDL_ENABLE);
  } else {
    SDL_ShowCursor(SDL_DISABLE);
  }
  appliedCursor = cursor;
  cursorApplied = true;
  return previous;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
  if (!rect) return FALSE;
  const real::Frame f = FrameOf(style);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

int GetSystemMetrics(int index) {
  if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !real::VideoReady()) return 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return index == SM_CXSCREEN ? mode.w : mode.h;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
  Class* c = FindClass(className);
  if (!c || !real::VideoReady()) return nullptr;
  Window* w = nullptr;
  for (Window& candidate : windows)
    if (!candidate.live) {
      w = &candidate;
      break;
    }
  if (!w) return nullptr;

  // SDL sizes the client area; the frame goes around it. A new window's
  // position is the frame's (the window manager puts its frame's corner where
  // the window asks to be), so it is given as it came.
  const real::Frame f = FrameOf(style);
  int clientWidth = width - f.left - f.right, clientHeight = height - f.top - f.bottom;
  if (clientWidth < 1) clientWidth = 1;  // SDL has no empty windows
  if (clientHeight < 1) clientHeight = 1;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style & kThickFrame) flags |= SDL_WINDOW_RESIZABLE;
  if (!(style & kFramedStyles)) flags |= SDL_WINDOW_BORDERLESS;
  SDL_Window* sdl = SDL_CreateWindow(windowName ? windowName : "", x, y, clientWidth, clientHeight, flags);
  if (!sdl) return nullptr;
  // Announced to the window manager; SDL holds our own resizes to it too.
  SDL_SetWindowMaximumSize(sdl, real::kMaxWindowSide, real::kMaxWindowSide);
  real::SetProgramIdentity(sdl);
  const unsigned generation = w->generation + 1;  // a stale surface never matches a new window
  *w = Window{};
  w->live = true;
  w->sdl = sdl;
  w->sdlId = SDL_GetWindowID(sdl);
  w->proc = c->record.lpfnWndProc;
  w->classStyle = c->record.style;
  w->cursor = c->record.hCursor;
  w->style = style;
  w->frame = f;
  w->generation = generation;
  w->xid = real::WatchXWindow(sdl);
  return Handle(*w);
}

BOOL ShowWindow(HWND window, int command) {
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  const BOOL wasVisible = (SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN) != 0;
  // Keys count from the moment our window can be seen, before it appears.
  if (command != 0) real::KeyboardWatchOpen();
  switch (command) {
    case 0:  // SW_HIDE
      SDL_HideWindow(w->sdl);
      return wasVisible;
    case 2:  // SW_SHOWMINIMIZED
    case 6:  // SW_MINIMIZE
    case 7:  // SW_SHOWMINNOACTIVE
      SDL_ShowWindow(w->sdl);
      SDL_MinimizeWindow(w->sdl);
      break;
    case 3:  // SW_SHOWMAXIMIZED
      SDL_ShowWindow(w->sdl);
      SDL_MaximizeWindow(w->sdl);
      break;
    default:
      SDL_ShowWindow(w->sdl);
      break;
  }
  w->invalid = true;
  return wasVisible;
}

BOOL DestroyWindow(HWND window) {
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  real::SystemMenuForget(window);
  SDL_DestroyWindow(w->sdl);
  real::ForgetXWindow(w->xid);
  w->live = false;
  w->sdl = nullptr;
  ++w->generation;
  int kept = 0;
  for (int i = 0; i < queueLength; ++i)
    if (queue[i].hwnd != window) queue[kept++] = queue[i];
  queueLength = kept;
  return TRUE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!message) return FALSE;
  Pump();
  for (int i = 0; i < queueLength; ++i) {
    if (!Matches(queue[i], window, filterMin, filterMax)) continue;
    *message = queue[i];
    if (removeMsg & PM_REMOVE) {
      std::memmove(&queue[i], &queue[i + 1], sizeof(MSG) * (size_t)(queueLength - i - 1));
      --queueLength;
    }
    return TRUE;
  }
  // Painting comes when nothing else is queued, and stays due until validated.
  if ((!filterMin && !filterMax) || (filterMin <= WM_PAINT && WM_PAINT <= filterMax)) {
    for (Window& w : windows) {
      if (!w.live || !w.invalid || (window && window != Handle(w))) continue;
      *message = MSG{};
      message->hwnd = Handle(w);
      message->message = WM_PAINT;
      message->time = SDL_GetTicks();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // keys carry no text here

LRESULT DispatchMessageA(const MSG* message) {
  if (!message) return 0;
  return Send(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM) {
  Window* w = FromHandle(window);
  if (!w) return 0;
  switch (message) {
    case WM_PAINT:
      w->invalid = false;
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SETCURSOR:
      SetCursor(w->cursor);
      return TRUE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) Send(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  if (!(flags & SWP_NOSIZE)) {
    int oldWidth = 0, oldHeight = 0;
    SDL_GetWindowSize(w->sdl, &oldWidth, &oldHeight);
    int width = cx - w->frame.left - w->frame.right, height = cy - w->frame.top - w->frame.bottom;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (width > real::kMaxWindowSide) width = real::kMaxWindowSide;
    if (height > real::kMaxWindowSide) height = real::kMaxWindowSide;
    if (width != oldWidth || height != oldHeight) {
      SDL_SetWindowSize(w->sdl, width, height);
      ++w->generation;  // SDL drops the old window surface at once
      if (w->classStyle & (CS_HREDRAW | CS_VREDRAW)) w->invalid = true;
    }
  }
  // SDL places the client area and moves the frame by what the window
  // manager told it the frame is.
  if (!(flags & SWP_NOMOVE)) SDL_SetWindowPosition(w->sdl, x + w->frame.left, y + w->frame.top);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = FromHandle(window);
  if (!w || !rect) return FALSE;
  int width = 0, height = 0;
  SDL_GetWindowSize(w->sdl, &width, &height);
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  int x = 0, y = 0;
  if (!point || !real::WindowClientOrigin(window, &x, &y)) return FALSE;
  point->x += x;
  point->y += y;
  return TRUE;
}
