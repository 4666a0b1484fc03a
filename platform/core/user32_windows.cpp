// Window classes and windows: the table of both, where each window is, the
// frame round its client area, the desktop's full screen, and what the
// device reports of its native window. Fixed tables only: no call allocates.
//
// A window's frame follows its style: the style it was made with, and a new
// one from SetWindowLongA once SetWindowPos takes it in (SWP_FRAMECHANGED).
// A window without a frame (its style's, taken in) that SetWindowPos places
// over the whole screen is the desktop's full screen, as Windows takes such
// a window: the device covers the desktop's panels with it
// (device::FullScreenNativeWindow), without a change of display mode. That
// is the one frameless state the program asks of a framed window; the
// native window otherwise keeps the decoration it was made with.
#include <cstring>

#include "device.h"
#include "user32_internal.h"

namespace {

constexpr int kMaxClasses = 16;

struct Class {
  char name[64];
  WNDCLASSA record;
};

core::WindowRecord windows[core::kMaxWindows];
int windowsMade = 0;
int nextSlot = 0;  // handles are not handed out again soon after a window goes
Class classes[kMaxClasses];
int classCount = 0;

void CopyText(char* to, size_t size, const char* from) {
  if (!from) from = "";
  std::strncpy(to, from, size - 1);
  to[size - 1] = 0;
}

Class* FindClass(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < classCount; ++i)
    if (std::strcmp(classes[i].name, name) == 0) return &classes[i];
  return nullptr;
}

device::Frame FrameOf(DWORD style) {
  return (style & core::kFramedStyles) ? device::WindowFrame() : device::Frame{0, 0, 0, 0};
}

core::WindowRecord* FreeSlot() {
  for (int i = 0; i < core::kMaxWindows; ++i) {
    core::WindowRecord& w = windows[(nextSlot + i) % core::kMaxWindows];
    if (!w.live) return &w;
  }
  return nullptr;
}

bool Redraws(const core::WindowRecord& w) { return (w.classStyle & (CS_HREDRAW | CS_VREDRAW)) != 0; }

// Without a frame: a frameless style, taken in by SWP_FRAMECHANGED.
bool CoversScreen(const core::WindowRecord& w) {
  const device::Frame& f = w.frame;
  int width = 0, height = 0;
  return !(w.style & core::kFramedStyles) && !(f.left | f.top | f.right | f.bottom) && w.x == 0 && w.y == 0 &&
         device::ScreenSize(&width, &height) && w.width == width && w.height == height;
}

}  // namespace

// ---- For the other core files and the devices --------------------------------
core::WindowRecord* core::LiveWindow(HWND handle) {
  for (WindowRecord& w : windows)
    if (HandleOf(w) == handle) return w.live ? &w : nullptr;
  return nullptr;
}

HWND core::HandleOf(const WindowRecord& w) { return reinterpret_cast<HWND>(const_cast<WindowRecord*>(&w)); }
core::WindowRecord& core::WindowSlot(int i) { return windows[i]; }

RECT core::ClientOnScreen(const WindowRecord& w) {
  RECT r{w.x + w.frame.left, w.y + w.frame.top, w.x + w.width - w.frame.right,
         w.y + w.height - w.frame.bottom};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

const core::WindowRecord* core::WindowOf(HWND handle) {
  for (const WindowRecord& w : windows)
    if (HandleOf(w) == handle) return &w;
  return nullptr;
}

int core::WindowsMade() { return windowsMade; }
HWND core::WindowAt(int i) {
  return (i >= 0 && i < windowsMade && i < kMaxWindows) ? HandleOf(windows[i]) : nullptr;
}

const WNDCLASSA* core::ClassNamed(const char* name) {
  const Class* c = FindClass(name);
  return c ? &c->record : nullptr;
}
int core::ClassesRegistered() { return classCount; }

void core::WindowPlaced(HWND handle, int clientX, int clientY, int clientWidth, int clientHeight) {
  WindowRecord* w = LiveWindow(handle);
  if (!w) return;
  const device::Frame& f = w->frame;
  const int width = clientWidth + f.left + f.right, height = clientHeight + f.top + f.bottom;
  if ((width != w->width || height != w->height) && Redraws(*w)) w->invalid = true;
  w->x = clientX - f.left;
  w->y = clientY - f.top;
  w->width = width;
  w->height = height;
}

void core::WindowShown(HWND handle) {
  if (WindowRecord* w = LiveWindow(handle)) w->visible = w->invalid = true;
}

void core::WindowObscured(HWND handle, bool obscured) {
  if (WindowRecord* w = LiveWindow(handle)) w->obscured = obscured;
}

bool core::CanBeSeen(const WindowRecord& w) { return w.live && w.visible && !w.obscured; }

void core::ResetUser32() {
  std::memset(windows, 0, sizeof windows);
  windowsMade = 0;
  nextSlot = 0;
  std::memset(classes, 0, sizeof classes);
  classCount = 0;
  ResetQueue();
  ResetSettings();
}

// ---- user32 -------------------------------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  device::TraceCall("RegisterClassA");
  if (device::CallFails("RegisterClassA")) return 0;
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  if (FindClass(windowClass->lpszClassName) || classCount == kMaxClasses) return 0;
  if (std::strlen(windowClass->lpszClassName) >= sizeof classes[0].name) return 0;
  Class& c = classes[classCount++];
  std::strcpy(c.name, windowClass->lpszClassName);
  c.record = *windowClass;
  c.record.lpszClassName = c.name;
  return (ATOM)classCount;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
  device::TraceCall("AdjustWindowRect", style);
  if (!rect) return FALSE;
  const device::Frame f = FrameOf(style);
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

int GetSystemMetrics(int index) {
  device::TraceCall("GetSystemMetrics", index);
  int width = 0, height = 0;
  if ((index != SM_CXSCREEN && index != SM_CYSCREEN) || !device::ScreenSize(&width, &height)) return 0;
  return index == SM_CXSCREEN ? width : height;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
  device::TraceCall("CreateWindowExA", x, y);
  if (device::CallFails("CreateWindowExA")) return nullptr;
  const Class* c = FindClass(className);
  core::WindowRecord* w = c ? FreeSlot() : nullptr;
  if (!w) return nullptr;
  *w = core::WindowRecord{};
  w->live = true;
  CopyText(w->className, sizeof w->className, className);
  CopyText(w->title, sizeof w->title, windowName);
  w->style = style;
  w->exStyle = exStyle;
  w->x = x;
  w->y = y;
  w->width = width < 0 ? 0 : width;
  w->height = height < 0 ? 0 : height;
  w->frame = FrameOf(style);
  w->proc = c->record.lpfnWndProc;
  w->classStyle = c->record.style;
  w->cursor = c->record.hCursor;
  if (style & WS_SYSMENU) {
    w->hasMenu = true;
    w->menuCount = 1;
    w->menu[0].id = SC_CLOSE;
    CopyText(w->menu[0].text, sizeof w->menu[0].text, "Close");
  }
  const HWND handle = core::HandleOf(*w);
  if (!device::CreateNativeWindow(handle, windowName, style, w->x, w->y, w->width, w->height, w->frame)) {
    *w = core::WindowRecord{};
    return nullptr;
  }
  ++windowsMade;
  nextSlot = (int)(w - windows + 1) % core::kMaxWindows;
  return handle;
}

BOOL ShowWindow(HWND window, int command) {
  device::TraceCall("ShowWindow", command);
  core::WindowRecord* w = core::LiveWindow(window);
  if (!w) return FALSE;
  const BOOL wasVisible = w->visible;
  // Keys count from the moment the window can be seen, before it appears:
  // a key pressed as the window shows is not lost, one held from before
  // (Escape, from closing a dialog) does not count until pressed again.
  if (command != SW_HIDE) device::KeyboardWatchStart();
  device::ShowNativeWindow(window, command);
  w->visible = command != SW_HIDE;
  if (w->visible) w->invalid = true;
  return wasVisible;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  device::TraceCall("SetWindowTextA");
  core::WindowRecord* w = core::LiveWindow(window);
  if (!w || device::CallFails("SetWindowTextA")) return FALSE;
  CopyText(w->title, sizeof w->title, text);
  device::RetitleNativeWindow(window, text ? text : "");
  return TRUE;
}

BOOL DestroyWindow(HWND window) {
  device::TraceCall("DestroyWindow");
  core::WindowRecord* w = core::LiveWindow(window);
  if (!w) return FALSE;
  w->live = false;
  w->visible = false;
  core::DropMessagesOf(window);
  device::DestroyNativeWindow(window);
  return TRUE;
}

LONG GetWindowLongA(HWND window, int index) {
  device::TraceCall("GetWindowLongA", index);
  const core::WindowRecord* w = core::LiveWindow(window);
  return w && index == GWL_STYLE ? (LONG)w->style : 0;
}

LONG SetWindowLongA(HWND window, int index, LONG value) {
  device::TraceCall("SetWindowLongA", index, (uint32_t)value);
  core::WindowRecord* w = core::LiveWindow(window);
  if (!w || index != GWL_STYLE) return 0;
  const LONG old = (LONG)w->style;
  w->style = (DWORD)value;
  return old;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  device::TraceCall("SetWindowPos", x, y);
  core::WindowRecord* w = core::LiveWindow(window);
  if (!w) return FALSE;
  const int oldWidth = w->width, oldHeight = w->height;
  bool move = !(flags & SWP_NOMOVE), size = !(flags & SWP_NOSIZE);
  if (flags & SWP_FRAMECHANGED) w->frame = FrameOf(w->style);
  if (move) {
    w->x = x;
    w->y = y;
  }
  if (size) {
    w->width = cx < 0 ? 0 : cx;
    w->height = cy < 0 ? 0 : cy;
  }
  const bool fullScreen = CoversScreen(*w);
  if (fullScreen != w->fullScreen) {
    // Leaving, the device may say where its window still is; it goes where
    // it is asked to next.
    const int askedX = w->x, askedY = w->y, askedWidth = w->width, askedHeight = w->height;
    w->fullScreen = fullScreen;
    device::FullScreenNativeWindow(window, fullScreen);
    if (!fullScreen) w->x = askedX, w->y = askedY, w->width = askedWidth, w->height = askedHeight;
    move = size = true;
  }
  if (!fullScreen) device::PlaceNativeWindow(window, w->x, w->y, w->width, w->height, w->frame, move, size);
  // Whatever size the device settled on decides the repaint.
  if ((w->width != oldWidth || w->height != oldHeight) && Redraws(*w)) w->invalid = true;
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  device::TraceCall("GetWindowRect");
  const core::WindowRecord* w = core::LiveWindow(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  device::TraceCall("GetClientRect");
  const core::WindowRecord* w = core::LiveWindow(window);
  if (!w || !rect) return FALSE;
  const RECT client = core::ClientOnScreen(*w);
  *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  device::TraceCall("ClientToScreen");
  const core::WindowRecord* w = core::LiveWindow(window);
  if (!w || !point) return FALSE;
  point->x += w->x + w->frame.left;
  point->y += w->y + w->frame.top;
  return TRUE;
}
