// The system menu: a window with WS_SYSMENU has one from its creation, the
// platform's own "Close" first, then whatever AppendMenuA adds and
// ModifyMenuA changes. As the user asks for it, the window is sent
// WM_INITMENU (to bring its entries up to date), then the device shows it;
// a choice comes back as WM_SYSCOMMAND.
#include <cstring>

#include "device.h"
#include "user32_internal.h"

namespace {

core::WindowRecord* WindowOfMenu(HMENU menu) {
  for (int i = 0; i < core::kMaxWindows; ++i) {
    core::WindowRecord& w = core::WindowSlot(i);
    if (w.live && w.hasMenu && reinterpret_cast<HMENU>(&w.menu) == menu) return &w;
  }
  return nullptr;
}

}  // namespace

bool core::SystemMenuRequested(HWND window, int x, int y) {
  const WindowRecord* w = LiveWindow(window);
  if (!w || !(w->style & WS_SYSMENU) || !w->hasMenu) return false;
  SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(&w->menu), 0);
  if (!(w = LiveWindow(window))) return false;  // the procedure may have destroyed it
  device::PopupMenu(window, w->menu, w->menuCount, x, y);
  return true;
}

HMENU GetSystemMenu(HWND window, BOOL) {
  device::TraceCall("GetSystemMenu");
  core::WindowRecord* w = core::LiveWindow(window);
  if (!w || !w->hasMenu) return nullptr;
  return reinterpret_cast<HMENU>(&w->menu);
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  device::TraceCall("AppendMenuA", (int64_t)idNewItem, flags);
  core::WindowRecord* w = WindowOfMenu(menu);
  if (!w || w->menuCount == core::kMaxMenuEntries) return FALSE;
  const bool separator = (flags & MF_SEPARATOR) != 0;
  // A separator has no text; whatever came with it is not kept.
  if (!separator && (!newItem || std::strlen(newItem) >= sizeof w->menu[0].text)) return FALSE;
  device::MenuEntry& e = w->menu[w->menuCount++];
  e = device::MenuEntry{};
  e.id = idNewItem;
  e.flags = flags;
  if (!separator) std::strcpy(e.text, newItem);
  return TRUE;
}

// By command only, and only text entries: what the program changes.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  device::TraceCall("ModifyMenuA", position, flags);
  core::WindowRecord* w = WindowOfMenu(menu);
  if (!w || (flags & MF_SEPARATOR) || !newItem || std::strlen(newItem) >= sizeof w->menu[0].text) return FALSE;
  for (int i = 0; i < w->menuCount; ++i) {
    device::MenuEntry& e = w->menu[i];
    if ((e.flags & MF_SEPARATOR) || e.id != position) continue;
    e.id = idNewItem;
    e.flags = flags & MF_CHECKED;
    std::strcpy(e.text, newItem);
    return TRUE;
  }
  return FALSE;
}
