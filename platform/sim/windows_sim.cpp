// The simulated device's windows: nothing native, a frame and a work area a
// test sets, a window manager that honours moves or not, and a record of
// every place a window was given. The views of windows, classes, menus, the
// cursor and the screen saver read the core's own records.
#include <algorithm>
#include <cstring>

#include "core/core.h"
#include "core/device.h"
#include "display_sim_internal.h"

namespace {

const device::Frame kDefaultFrame{8, 31, 8, 8};
device::Frame frame = kDefaultFrame;
bool workAreaSet = false;
RECT workArea{};
sim::WindowManager windowManager = sim::kMovesHonoured;

sim::PopupView lastPopup{};

constexpr int kMaxPlacements = 256;
sim::Placement placements[kMaxPlacements];
int placementCount = 0;

// Where the window manager has each window (its outer corner), by handle.
struct Held {
  HWND window;
  int x, y;
};
Held held[core::kMaxWindows];

Held* HeldOf(HWND window) {
  Held* free = nullptr;
  for (Held& h : held) {
    if (h.window == window) return &h;
    if (!free && !h.window) free = &h;
  }
  if (free) *free = Held{window, 0, 0};
  return free;
}

void Place(HWND window, int x, int y, int width, int height) {
  if (placementCount < kMaxPlacements) placements[placementCount++] = sim::Placement{window, x, y, width, height};
}

RECT TheWorkArea() {
  if (workAreaSet) return workArea;
  const sim::internal::Screen& s = sim::internal::TheScreen();
  return RECT{0, 0, s.width, s.height};
}

// Where a window manager that keeps windows inside the work area puts a
// window asked to be at `at` (one side of it): as far in as it fits,
// from the work area's start when it is larger.
int KeptIn(int at, int size, int start, int end) {
  return std::max(start, std::min(at, end - size));
}

void CopyText(char* to, size_t size, const char* from) {
  const size_t length = std::min(std::strlen(from), size - 1);
  std::memcpy(to, from, length);
  to[length] = 0;
}

}  // namespace

// ---- The device --------------------------------------------------------------------
device::Frame device::WindowFrame() { return frame; }

bool device::ScreenSize(int* width, int* height) {
  const sim::internal::Screen& s = sim::internal::TheScreen();
  *width = s.width;
  *height = s.height;
  return true;
}

bool device::CreateNativeWindow(HWND window, const char*, DWORD, int x, int y, int width, int height,
                                const Frame&) {
  if (Held* h = HeldOf(window)) h->x = x, h->y = y;
  Place(window, x, y, width, height);
  return true;
}

// A move the window manager does not honour leaves the window elsewhere,
// and the core hears where, as from a real device.
void device::PlaceNativeWindow(HWND window, int x, int y, int width, int height, const Frame& f, bool move,
                               bool) {
  Held* h = HeldOf(window);
  if (!h) return;
  if (move) {
    const RECT area = TheWorkArea();
    switch (windowManager) {
      case sim::kMovesHonoured:
        h->x = x, h->y = y;
        break;
      case sim::kMovesIgnored:
        break;
      case sim::kMovesKeptInWorkArea:
        h->x = KeptIn(x, width, area.left, area.right);
        h->y = KeptIn(y, height, area.top, area.bottom);
        break;
    }
  }
  Place(window, h->x, h->y, width, height);
  if (h->x != x || h->y != y)
    core::WindowPlaced(window, h->x + f.left, h->y + f.top, width - f.left - f.right, height - f.top - f.bottom);
}

// The core has the window over the screen already. Leaving, the window is
// still there until the core places it again, and says so, as a real
// device's may.
void device::FullScreenNativeWindow(HWND window, bool fullScreen) {
  const sim::internal::Screen& s = sim::internal::TheScreen();
  if (!fullScreen) {
    core::WindowPlaced(window, 0, 0, s.width, s.height);
    return;
  }
  if (Held* h = HeldOf(window)) h->x = h->y = 0;
  Place(window, 0, 0, s.width, s.height);
}

bool device::WorkArea(RECT* area) {
  *area = TheWorkArea();
  return true;
}

void device::ShowNativeWindow(HWND, int) {}
void device::DestroyNativeWindow(HWND window) {
  if (Held* h = HeldOf(window)) *h = Held{};
}
void device::RetitleNativeWindow(HWND, const char*) {}  // the core's record is the title tests read
void device::PumpEvents() {}
bool device::WaitForEvents(DWORD) { return false; }  // nothing arrives on its own here
DWORD device::MessageTime() { return 0; }
bool device::ShowCursor(bool) { return true; }
// Tests choose an entry with ChooseMenuEntry.
void device::PopupMenu(HWND window, const MenuEntry*, int count, int x, int y) {
  lastPopup = sim::PopupView{window, x, y, count};
}
bool device::SetScreenSaverActive(bool) { return true; }

// ---- Simulation controls and views ----------------------------------------------
namespace sim {

void internal::ResetWindows() {
  placementCount = 0;
  frame = kDefaultFrame;
  workAreaSet = false;
  windowManager = kMovesHonoured;
  for (Held& h : held) h = Held{};
  lastPopup = PopupView{};
}

void SetWindowFrame(int left, int top, int right, int bottom) {
  frame = device::Frame{left, top, right, bottom};
}

void SetWorkArea(int left, int top, int right, int bottom) {
  workArea = RECT{left, top, right, bottom};
  workAreaSet = true;
}

void SetWindowManager(WindowManager manager) { windowManager = manager; }

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return core::PostMessage(window, message, wParam, lParam);
}

static_assert((unsigned)kShift == core::kHeldShift && (unsigned)kControl == core::kHeldControl &&
                  (unsigned)kAlt == core::kHeldAlt,
              "the held keys are the core's");

bool PressKey(HWND window, int virtualKey, unsigned held, bool repeat) {
  return core::PostKeyDown(window, virtualKey, repeat, held);
}

bool ClickLeft(HWND window, int x, int y, int clicks) { return core::LeftButtonPressed(window, x, y, clicks); }

int QueueLength() { return core::QueueLength(); }
void Invalidate(HWND window) { core::Invalidate(window); }

bool ChooseMenuEntry(HWND window, const char* text) {
  const core::WindowRecord* w = core::WindowOf(window);
  if (!w || !w->live || !w->hasMenu) return false;
  const size_t length = std::strlen(text);
  for (int i = 0; i < w->menuCount; ++i) {
    const char* shown = w->menu[i].text;
    if (!(w->menu[i].flags & MF_SEPARATOR) && std::strncmp(shown, text, length) == 0 &&
        (shown[length] == '\0' || shown[length] == '\t'))
      return core::PostMessage(window, WM_SYSCOMMAND, w->menu[i].id, 0);
  }
  return false;
}

void DragWindow(HWND window, int clientX, int clientY, int clientWidth, int clientHeight) {
  core::WindowPlaced(window, clientX, clientY, clientWidth, clientHeight);
  const core::WindowRecord* w = core::WindowOf(window);
  if (Held* h = w && w->live ? HeldOf(window) : nullptr) h->x = w->x, h->y = w->y;
}

bool RequestContextMenu(HWND window, int x, int y) { return core::SystemMenuRequested(window, x, y); }

void ObscureWindow(HWND window, bool obscured) { core::WindowObscured(window, obscured); }
PopupView LastPopup() { return lastPopup; }

int PlacementCount() { return placementCount; }
Placement PlacementAt(int i) { return (i >= 0 && i < placementCount) ? placements[i] : Placement{}; }

int WindowsMade() { return core::WindowsMade(); }
HWND WindowAt(int i) { return core::WindowAt(i); }

WindowView ViewWindow(HWND handle) {
  WindowView v{};
  const core::WindowRecord* w = core::WindowOf(handle);
  if (!w) return v;
  v.exists = w->live;
  v.visible = w->visible;
  v.invalid = w->invalid;
  CopyText(v.className, sizeof v.className, w->className);
  CopyText(v.title, sizeof v.title, w->title);
  v.style = w->style;
  v.exStyle = w->exStyle;
  v.x = w->x;
  v.y = w->y;
  v.width = w->width;
  v.height = w->height;
  v.fullScreen = w->fullScreen;
  v.menuEntryCount = w->menuCount;
  for (int e = 0; e < w->menuCount; ++e) {
    v.menu[e].id = w->menu[e].id;
    v.menu[e].flags = w->menu[e].flags;
    CopyText(v.menu[e].text, sizeof v.menu[e].text, w->menu[e].text);
  }
  return v;
}

ClassView ViewClass(const char* name) {
  ClassView v{};
  if (const WNDCLASSA* c = core::ClassNamed(name)) {
    v.registered = true;
    v.style = c->style;
    v.proc = c->lpfnWndProc;
    v.cbClsExtra = c->cbClsExtra;
    v.cbWndExtra = c->cbWndExtra;
    v.instance = c->hInstance;
    v.icon = c->hIcon;
    v.cursor = c->hCursor;
    v.background = c->hbrBackground;
    v.menuName = c->lpszMenuName;
  }
  return v;
}

int ClassesRegistered() { return core::ClassesRegistered(); }
HCURSOR ArrowCursor() { return core::ArrowCursor(); }
HCURSOR CurrentCursor() { return core::CurrentCursor(); }
bool ScreenSaverActive() { return core::ScreenSaverSwitchedOn(); }

}  // namespace sim
