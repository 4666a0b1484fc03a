// Simulated windows, classes, messages, menus, cursor, metrics and the screen
// saver switch. Fixed tables only: no call allocates.
#include <cstring>

#include "display_sim_internal.h"
#include "sim/sim.h"

namespace {

constexpr int kMaxWindows = 32;
constexpr int kMaxClasses = 16;
constexpr int kQueueCapacity = 256;
constexpr int kMaxMenuEntries = 16;
constexpr DWORD kFramedStyles = 0x00C00000 | 0x00040000;  // WS_CAPTION | WS_THICKFRAME
constexpr DWORD kSysMenuStyle = 0x00080000;               // WS_SYSMENU

struct Menu {
  int count;
  sim::MenuEntry entries[kMaxMenuEntries];
};

// A window's handle is the address of its slot. Slots are not reused before the reset, so a
// destroyed window can still be viewed and its handle cannot come to mean a newer window. The
// position and size are those of the outer rectangle, frame included; client areas are worked out
// from them when asked for.
struct Window {
  bool destroyed;
  bool visible;
  bool invalid;
  char className[64];
  char title[64];
  DWORD style, exStyle;
  int x, y, width, height;
  // The procedure and class style are copied from the class at creation, so sending a message
  // needs no class lookup.
  WNDPROC proc;
  UINT classStyle;
  bool hasMenu;
  Menu menu;
};

struct Class {
  char name[64];
  WNDCLASSA record;
};

// Destroyed windows count towards the limit too: after 32 creations, further ones fail until the
// reset.
Window windows[kMaxWindows];
int windowCount = 0;
Class classes[kMaxClasses];
int classCount = 0;
// Oldest message first, without gaps; code that removes entries must close up the rest in order.
MSG queue[kQueueCapacity];
int queueLength = 0;

struct Frame {
  int left, top, right, bottom;
};
const Frame kDefaultFrame{8, 31, 8, 8};
Frame frame = kDefaultFrame;

constexpr int kMaxPlacements = 256;
sim::Placement placements[kMaxPlacements];
int placementCount = 0;

// Notes the window's outer rectangle as it stands now, so callers update the window first. Once
// the table is full, later placements are dropped without a sign.
void Place(HWND window, const Window& w) {
  if (placementCount < kMaxPlacements)
    placements[placementCount++] = sim::Placement{window, w.x, w.y, w.width, w.height};
}

int arrowToken;
HCURSOR currentCursor = nullptr;
bool saverActive = true;

void CopyText(char* to, size_t size, const char* from) {
  if (!from) from = "";
  // strncpy writes no terminator when the text fills the space, so the last byte is set by hand. A
  // 64-byte field keeps at most 63 characters.
  std::strncpy(to, from, size - 1);
  to[size - 1] = 0;
}

// The handle is only compared with slot addresses, not followed, so a null or foreign handle
// simply gives null. A destroyed window gives null as well, which is how the calls below come to
// refuse it.
Window* FromHandle(HWND handle) {
  for (int i = 0; i < windowCount; ++i)
    if (reinterpret_cast<HWND>(&windows[i]) == handle) return windows[i].destroyed ? nullptr : &windows[i];
  return nullptr;
}

// A menu handle is the address of the menu inside its window's slot, so it stops working when the
// window is destroyed.
Window* FromMenu(HMENU menu) {
  for (int i = 0; i < windowCount; ++i)
    if (reinterpret_cast<HMENU>(&windows[i].menu) == menu && !windows[i].destroyed &&
        windows[i].hasMenu)
      return &windows[i];
  return nullptr;
}

Class* FindClass(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < classCount; ++i)
    if (std::strcmp(classes[i].name, name) == 0) return &classes[i];
  return nullptr;
}

// Either style bit is enough for the full frame. Without both, the client area is the whole
// window.
Frame FrameOf(DWORD style) { return (style & kFramedStyles) ? frame : Frame{0, 0, 0, 0}; }

bool Matches(const MSG& m, HWND filter, UINT low, UINT high) {
  if (filter && m.hwnd != filter) return false;
  // Low and high both zero means no message filter, as in the real PeekMessageA; otherwise both
  // ends of the range are included.
  if ((low || high) && (m.message < low || m.message > high)) return false;
  return true;
}

// Calls the window procedure directly, without the queue. A message for the thread or for a
// destroyed window has no receiver and answers 0. The procedure may destroy the window, so the
// slot is not looked at after the call.
LRESULT Send(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = FromHandle(handle);
  if (!w || !w->proc) return 0;
  return w->proc(handle, message, wParam, lParam);
}

// Closes up the queue in place and keeps the order of what remains. Messages for the thread have a
// null window and so stay.
void DropMessagesOf(HWND handle) {
  int kept = 0;
  for (int i = 0; i < queueLength; ++i)
    if (queue[i].hwnd != handle) queue[kept++] = queue[i];
  queueLength = kept;
}

}  // namespace

// ---- Simulation controls and views ----------------------------------------------
namespace sim {

// The slots are cleared and used again from the first, so a handle kept from before the reset is
// unknown at first and then names a new window once its slot is taken.
void internal::ResetUser32() {
  std::memset(windows, 0, sizeof windows);
  windowCount = 0;
  std::memset(classes, 0, sizeof classes);
  classCount = 0;
  queueLength = 0;
  placementCount = 0;
  frame = kDefaultFrame;
  currentCursor = nullptr;
  saverActive = true;
}

bool internal::WindowValid(HWND window) { return FromHandle(window) != nullptr; }

bool internal::VisibleClientOnScreen(HWND handle, RECT* rect) {
  Window* w = FromHandle(handle);
  if (!w || !w->visible) return false;
  Frame f = FrameOf(w->style);
  // With the default frame, a captioned window at (100, 100) of 656 x 519 gives left 108, top 131,
  // right 748 and bottom 611: a client area of 640 x 480.
  rect->left = w->x + f.left;
  rect->top = w->y + f.top;
  rect->right = w->x + w->width - f.right;
  rect->bottom = w->y + w->height - f.bottom;
  // A window narrower than its frame would give a right edge left of the left one; it becomes an
  // empty rectangle instead. The same goes for the height below.
  if (rect->right < rect->left) rect->right = rect->left;
  if (rect->bottom < rect->top) rect->bottom = rect->top;
  return true;
}

void SetWindowFrame(int left, int top, int right, int bottom) {
  frame = Frame{left, top, right, bottom};
}

// The window is not checked: a message for an unknown handle is queued too, and dispatching it
// later does nothing.
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (queueLength == kQueueCapacity) return false;
  MSG& m = queue[queueLength++];
  // Clears what an earlier message left in the slot, including the fields not set below.
  m = MSG{};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  return true;
}

int QueueLength() { return queueLength; }

void Invalidate(HWND window) {
  if (Window* w = FromHandle(window)) w->invalid = true;
}

bool ChooseMenuEntry(HWND window, const char* text) {
  Window* w = FromHandle(window);
  if (!w || !w->hasMenu) return false;
  for (int i = 0; i < w->menu.count; ++i)
    if (!(w->menu.entries[i].flags & MF_SEPARATOR) && std::strcmp(w->menu.entries[i].text, text) == 0)
      return PostMessage(window, WM_SYSCOMMAND, w->menu.entries[i].id, 0);
  return false;
}

int PlacementCount() { return placementCount; }
Placement PlacementAt(int i) { return (i >= 0 && i < placementCount) ? placements[i] : Placement{}; }

int WindowsMade() { return windowCount; }
HWND WindowAt(int i) {
  return (i >= 0 && i < windowCount) ? reinterpret_cast<HWND>(&windows[i]) : nullptr;
}

WindowView ViewWindow(HWND handle) {
  WindowView v{};
  for (int i = 0; i < windowCount; ++i) {
    // Searches the slots itself because FromHandle hides destroyed windows, whose last state can
    // be viewed here with exists false.
    if (reinterpret_cast<HWND>(&windows[i]) != handle) continue;
    const Window& w = windows[i];
    v.exists = !w.destroyed;
    v.visible = w.visible;
    v.invalid = w.invalid;
    CopyText(v.className, sizeof v.className, w.className);
    CopyText(v.title, sizeof v.title, w.title);
    v.style = w.style;
    v.exStyle = w.exStyle;
    v.x = w.x;
    v.y = w.y;
    v.width = w.width;
    v.height = w.height;
    v.menuEntryCount = w.menu.count;
    for (int e = 0; e < w.menu.count; ++e) v.menu[e] = w.menu.entries[e];
  }
  return v;
}

ClassView ViewClass(const char* name) {
  ClassView v{};
  if (Class* c = FindClass(name)) {
    v.registered = true;
    v.style = c->record.style;
    v.proc = c->record.lpfnWndProc;
    v.cbClsExtra = c->record.cbClsExtra;
    v.cbWndExtra = c->record.cbWndExtra;
    v.instance = c->record.hInstance;
    v.icon = c->record.hIcon;
    v.cursor = c->record.hCursor;
    v.background = c->record.hbrBackground;
    v.menuName = c->record.lpszMenuName;
  }
  return v;
}

int ClassesRegistered() { return classCount; }
HCURSOR ArrowCursor() { return reinterpret_cast<HCURSOR>(&arrowToken); }
HCURSOR CurrentCursor() { return currentCursor; }
bool ScreenSaverActive() { return saverActive; }

}  // namespace sim

// ---- user32 --------------------------------------------------------------------
ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  sim::Record("RegisterClassA");
  if (sim::ShouldFail("RegisterClassA")) return 0;
  if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc) return 0;
  // A name can be registered once only; a second try fails and leaves the first class as it was.
  if (FindClass(windowClass->lpszClassName) || classCount == kMaxClasses) return 0;
  Class& c = classes[classCount++];
  CopyText(c.name, sizeof c.name, windowClass->lpszClassName);
  c.record = *windowClass;
  // Points the stored record at its own copy of the name, so the caller's string need not outlive
  // the call.
  c.record.lpszClassName = c.name;
  // The count was raised first, so atoms start at 1 and cannot be mistaken for the 0 that means
  // failure.
  return (ATOM)classCount;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  sim::Record("LoadCursorA");
  if (!instance && cursorName == IDC_ARROW) return sim::ArrowCursor();
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  sim::Record("SetCursor", cursor != nullptr);
  HCURSOR previous = currentCursor;
  currentCursor = cursor;
  return previous;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL) {
  sim::Record("AdjustWindowRect", style);
  if (!rect) return FALSE;
  Frame f = FrameOf(style);
  // Grows a client rectangle to the outer one, the reverse of GetClientRect. With the default
  // frame, (0, 0, 640, 480) becomes (-8, -31, 648, 488), which is 656 x 519.
  rect->left -= f.left;
  rect->top -= f.top;
  rect->right += f.right;
  rect->bottom += f.bottom;
  return TRUE;
}

int GetSystemMetrics(int index) {
  sim::Record("GetSystemMetrics", index);
  const sim::internal::Screen& s = sim::internal::TheScreen();
  if (index == SM_CXSCREEN) return s.width;
  if (index == SM_CYSCREEN) return s.height;
  return 0;
}

// The class must be registered first. The window starts hidden with no paint due, and its
// procedure gets no message during creation, so code that waits for WM_CREATE would not run here.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, LPVOID) {
  sim::Record("CreateWindowExA", x, y);
  if (sim::ShouldFail("CreateWindowExA")) return nullptr;
  Class* c = FindClass(className);
  if (!c || windowCount == kMaxWindows) return nullptr;
  Window& w = windows[windowCount++];
  w = Window{};
  CopyText(w.className, sizeof w.className, className);
  CopyText(w.title, sizeof w.title, windowName);
  w.style = style;
  w.exStyle = exStyle;
  w.x = x;
  w.y = y;
  // Negative sizes count as zero, here and in SetWindowPos.
  w.width = width < 0 ? 0 : width;
  w.height = height < 0 ? 0 : height;
  w.proc = c->record.lpfnWndProc;
  w.classStyle = c->record.style;
  if (style & kSysMenuStyle) {
    // The platform's own entry takes the first place, so entries appended later follow it. Its
    // flags stay zero from the clearing above, which is MF_STRING.
    w.hasMenu = true;
    w.menu.count = 1;
    w.menu.entries[0].id = SC_CLOSE;
    CopyText(w.menu.entries[0].text, sizeof w.menu.entries[0].text, "Close");
  }
  Place(reinterpret_cast<HWND>(&w), w);
  return reinterpret_cast<HWND>(&w);
}

BOOL ShowWindow(HWND window, int command) {
  sim::Record("ShowWindow", command);
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  BOOL wasVisible = w->visible;
  w->visible = command != 0;  // SW_HIDE is 0
  // Showing makes a paint due even when the window was visible already. A hidden window keeps its
  // mark but gets no WM_PAINT until it is shown.
  if (w->visible) w->invalid = true;
  return wasVisible;
}

BOOL DestroyWindow(HWND window) {
  sim::Record("DestroyWindow");
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  // The slot is marked, not freed, and the procedure is not told: no WM_DESTROY is sent.
  w->destroyed = true;
  w->visible = false;
  // Without this, messages still queued for the window would go on being handed out by
  // PeekMessageA.
  DropMessagesOf(window);
  return TRUE;
}

// The revert argument is ignored: the menu returned is the live one, with entries appended earlier
// still in it.
HMENU GetSystemMenu(HWND window, BOOL) {
  sim::Record("GetSystemMenu");
  Window* w = FromHandle(window);
  if (!w || !w->hasMenu) return nullptr;
  return reinterpret_cast<HMENU>(&w->menu);
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  sim::Record("AppendMenuA", (int64_t)idNewItem, flags);
  Window* w = FromMenu(menu);
  // The limit of 16 includes the "Close" entry, so a program can append 15 of its own.
  if (!w || w->menu.count == kMaxMenuEntries) return FALSE;
  sim::MenuEntry& e = w->menu.entries[w->menu.count++];
  e.id = idNewItem;
  e.flags = flags;
  // A separator has no text; whatever came with it is not kept.
  CopyText(e.text, sizeof e.text, (flags & MF_SEPARATOR) ? nullptr : newItem);
  return TRUE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
  // The oldest message that passes the filters is taken; those it overtakes keep their places.
  for (int i = 0; i < queueLength; ++i) {
    if (!Matches(queue[i], window, filterMin, filterMax)) continue;
    *message = queue[i];
    if (removeMsg & PM_REMOVE) {
      // Moves the later messages down by one. For the last message the length is zero and nothing
      // moves.
      std::memmove(&queue[i], &queue[i + 1], sizeof(MSG) * (size_t)(queueLength - i - 1));
      --queueLength;
    }
    sim::Record("PeekMessageA", message->message, (int64_t)message->wParam);
    return TRUE;
  }
  // Like a real queue, painting comes last and stays due until validated.
  if ((!filterMin && !filterMax) || (filterMin <= WM_PAINT && WM_PAINT <= filterMax)) {
    for (int i = 0; i < windowCount; ++i) {
      Window& w = windows[i];
      HWND handle = reinterpret_cast<HWND>(&w);
      // PM_REMOVE has no effect on a paint, since only the window's invalid mark makes it due.
      // With several windows due, the one created first is served until it is validated.
      if (w.destroyed || !w.visible || !w.invalid || (window && window != handle)) continue;
      *message = MSG{};
      message->hwnd = handle;
      message->message = WM_PAINT;
      sim::Record("PeekMessageA", WM_PAINT);
      return TRUE;
    }
  }
  // An empty answer is recorded as message 0, so polls that found nothing can be counted too.
  sim::Record("PeekMessageA", 0);
  return FALSE;
}

BOOL TranslateMessage(const MSG* message) {
  sim::Record("TranslateMessage", message ? message->message : 0);
  // Key messages are not turned into WM_CHAR; the call only leaves its record.
  return FALSE;
}

LRESULT DispatchMessageA(const MSG* message) {
  if (!message) return 0;
  sim::Record("DispatchMessageA", message->message, (int64_t)message->wParam);
  return Send(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  sim::Record("DefWindowProcA", message, (int64_t)wParam);
  Window* w = FromHandle(window);
  if (!w) return 0;
  switch (message) {
    case WM_PAINT:
      // This is what ends the paints: a procedure that handles WM_PAINT without passing it on here
      // is handed it again at the next peek.
      w->invalid = false;
      return 0;
    case WM_CLOSE:
      // After this the window is marked destroyed and its queued messages are gone.
      DestroyWindow(window);
      return 0;
    case WM_SETCURSOR:
      // The cursor comes from the class record at each call, not from a copy in the window.
      if (Class* c = FindClass(w->className)) SetCursor(c->record.hCursor);
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off: 0xF063 still
      // counts as SC_CLOSE, 0xF060. WM_CLOSE goes through the window's own procedure, which can
      // refuse it by not passing it on.
      if ((wParam & 0xFFF0) == SC_CLOSE) Send(window, WM_CLOSE, 0, 0);
      return 0;
    default:
      (void)lParam;
      return 0;
  }
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
  sim::Record("SetWindowPos", x, y);
  Window* w = FromHandle(window);
  if (!w) return FALSE;
  const int width = cx < 0 ? 0 : cx, height = cy < 0 ? 0 : cy;
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    // The comparison needs the old size, so it comes before the new one is stored. Either class
    // style makes a change in either direction call for a repaint; setting the same size again
    // does not.
    if ((width != w->width || height != w->height) && (w->classStyle & (CS_HREDRAW | CS_VREDRAW)))
      w->invalid = true;
    w->width = width;
    w->height = height;
  }
  // Recorded even when the flags leave both position and size alone; the entry then repeats the
  // current rectangle.
  Place(window, *w);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  sim::Record("GetClientRect");
  Window* w = FromHandle(window);
  if (!w || !rect) return FALSE;
  Frame f = FrameOf(w->style);
  // An outer size of 656 x 519 less the default frame gives 640 x 480. The origin is zero, as
  // client coordinates are; ClientToScreen gives the place on the screen.
  int width = w->width - f.left - f.right, height = w->height - f.top - f.bottom;
  *rect = RECT{0, 0, width < 0 ? 0 : width, height < 0 ? 0 : height};
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  sim::Record("ClientToScreen");
  Window* w = FromHandle(window);
  if (!w || !point) return FALSE;
  Frame f = FrameOf(w->style);
  // Adds to the point given: for a framed window at (100, 100), client (0, 0) becomes (108, 131)
  // and client (10, 10) becomes (118, 141).
  point->x += w->x + f.left;
  point->y += w->y + f.top;
  return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID, UINT) {
  sim::Record("SystemParametersInfoA", action, param);
  // The screen saver switch is the one action known here; others fail and change nothing.
  if (action != SPI_SETSCREENSAVEACTIVE) return FALSE;
  saverActive = param != 0;
  return TRUE;
}
