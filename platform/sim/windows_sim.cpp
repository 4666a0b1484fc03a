// The simulated device's windows: nothing native, a frame a test sets, and a
// record of every place a window was given. The views of windows, classes,
// menus, the cursor and the screen saver read the core's own records.
#include <algorithm>
#include <cstring>

#include "core/core.h"
#include "core/device.h"
#include "display_sim_internal.h"

namespace {

const device::Frame kDefaultFrame{8, 31, 8, 8};
device::Frame frame = kDefaultFrame;

sim::PopupView lastPopup{};

constexpr int kMaxPlacements = 256;
sim::Placement placements[kMaxPlacements];
int placementCount = 0;

void Place(HWND window, int x, int y, int width, int height) {
  if (placementCount < kMaxPlacements) placements[placementCount++] = sim::Placement{window, x, y, width, height};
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
  Place(window, x, y, width, height);
  return true;
}

void device::PlaceNativeWindow(HWND window, int x, int y, int width, int height, const Frame&, bool, bool) {
  Place(window, x, y, width, height);
}

void device::ShowNativeWindow(HWND, int) {}
void device::DestroyNativeWindow(HWND) {}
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
  lastPopup = PopupView{};
}

void SetWindowFrame(int left, int top, int right, int bottom) {
  frame = device::Frame{left, top, right, bottom};
}

bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return core::PostMessage(window, message, wParam, lParam);
}

int QueueLength() { return core::QueueLength(); }
void Invalidate(HWND window) { core::Invalidate(window); }

bool ChooseMenuEntry(HWND window, const char* text) {
  const core::WindowRecord* w = core::WindowOf(window);
  if (!w || !w->live || !w->hasMenu) return false;
  for (int i = 0; i < w->menuCount; ++i)
    if (!(w->menu[i].flags & MF_SEPARATOR) && std::strcmp(w->menu[i].text, text) == 0)
      return core::PostMessage(window, WM_SYSCOMMAND, w->menu[i].id, 0);
  return false;
}

void DragWindow(HWND window, int clientX, int clientY, int clientWidth, int clientHeight) {
  core::WindowPlaced(window, clientX, clientY, clientWidth, clientHeight);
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
