// The system menu: a window with WS_SYSMENU has one from its creation, the
// platform's own "Close" first, then whatever AppendMenuA adds. The device
// shows it when the user asks for it; a choice comes back as WM_SYSCOMMAND.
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

namespace {

device::MenuEntry* EntryWithId(HMENU menu, UINT id) {
  core::WindowRecord* w = WindowOfMenu(menu);
  if (!w) return nullptr;
  for (int i = 0; i < w->menuCount; ++i)
    if (!(w->menu[i].flags & MF_SEPARATOR) && w->menu[i].id == id) return &w->menu[i];
  return nullptr;
}

}  // namespace

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  device::TraceCall("ModifyMenuA", position, (int64_t)idNewItem);
  device::MenuEntry* e = EntryWithId(menu, position);
  if (!e || device::CallFails("ModifyMenuA")) return FALSE;
  // Only text entries by command, as the program uses it; the text is kept whole or refused.
  if ((flags & MF_SEPARATOR) || !newItem || std::strlen(newItem) >= sizeof e->text) return FALSE;
  e->id = idNewItem;
  e->flags = flags & MF_CHECKED;
  std::strcpy(e->text, newItem);
  return TRUE;
}
