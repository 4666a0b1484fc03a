// The system menu shown as a GTK 3 popup menu over the window, with the
// entries the core keeps for it: a checked entry as a check item, a
// shortcut written the Win32 way after a tab ("Save picture\tCtrl+S") as the
// item's accelerator. Choosing an entry posts WM_SYSCOMMAND with its id to
// the core's queue; the menu runs as the event pump runs GTK's pending work
// (real::GtkRunPending).
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <SDL_syswm.h>

#include <cstring>
#include <string>

#include "core/core.h"
#include "core/device.h"
#include "real/real_internal.h"

namespace {

constexpr int kMaxMenus = 8;

struct Menu {
  HWND window;  // null: a free record
  int count;
  device::MenuEntry entries[core::kMaxMenuEntries];  // what the widget shows
  GtkWidget* widget;  // built at the first popup after a change
  GdkWindow* anchor;  // the window as GDK sees it
};

Menu menus[kMaxMenus];
Menu* MenuOf(HWND window) {
  for (Menu& m : menus)
    if (m.window && m.window == window) return &m;
  return nullptr;
}

void OnActivate(GtkMenuItem*, gpointer data) {
  const device::MenuEntry* e = static_cast<const device::MenuEntry*>(data);
  for (Menu& m : menus)
    if (m.window && e >= m.entries && e < m.entries + m.count) {
      core::PostMessage(m.window, WM_SYSCOMMAND, e->id, 0);
      return;
    }
}

void DropWidget(Menu& m) {
  if (m.widget) {
    gtk_widget_destroy(m.widget);
    g_object_unref(m.widget);
    m.widget = nullptr;
  }
}

bool Same(const Menu& m, const device::MenuEntry* entries, int count) {
  if (m.count != count) return false;
  for (int i = 0; i < count; ++i)
    if (m.entries[i].id != entries[i].id || m.entries[i].flags != entries[i].flags ||
        std::strcmp(m.entries[i].text, entries[i].text) != 0)
      return false;
  return true;
}

// A Win32 shortcut ("Ctrl+Shift+C", "F11") as GTK's key and modifiers;
// false for one GTK cannot read.
bool Accelerator(const char* shortcut, guint* key, GdkModifierType* modifiers) {
  static const struct {
    const char* win32;
    const char* gtk;
  } kModifiers[] = {{"Ctrl+", "<Control>"}, {"Shift+", "<Shift>"}, {"Alt+", "<Alt>"}};
  std::string gtk;
  for (bool more = true; more;) {
    more = false;
    for (const auto& m : kModifiers)
      if (std::strncmp(shortcut, m.win32, std::strlen(m.win32)) == 0) {
        gtk += m.gtk;
        shortcut += std::strlen(m.win32);
        more = true;
      }
  }
  gtk += shortcut;
  gtk_accelerator_parse(gtk.c_str(), key, modifiers);
  return *key != 0;
}

GtkWidget* Item(const device::MenuEntry& e) {
  if (e.flags & MF_SEPARATOR) return gtk_separator_menu_item_new();
  const char* tab = std::strchr(e.text, '\t');
  const std::string label(e.text, tab ? (size_t)(tab - e.text) : std::strlen(e.text));
  GtkWidget* item = (e.flags & MF_CHECKED) ? gtk_check_menu_item_new_with_label(label.c_str())
                                           : gtk_menu_item_new_with_label(label.c_str());
  // Checked before the handler is connected: setting the mark activates the item.
  if (e.flags & MF_CHECKED) gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
  guint key = 0;
  GdkModifierType modifiers{};
  GtkWidget* text = gtk_bin_get_child(GTK_BIN(item));
  if (tab && GTK_IS_ACCEL_LABEL(text) && Accelerator(tab + 1, &key, &modifiers))
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(text), key, modifiers);
  return item;
}

void Build(Menu& m, const device::MenuEntry* entries, int count) {
  DropWidget(m);
  m.count = count;
  for (int i = 0; i < count; ++i) m.entries[i] = entries[i];
  m.widget = gtk_menu_new();
  g_object_ref_sink(m.widget);
  for (int i = 0; i < m.count; ++i) {
    device::MenuEntry& e = m.entries[i];
    GtkWidget* item = Item(e);
    if (!(e.flags & MF_SEPARATOR)) g_signal_connect(item, "activate", G_CALLBACK(OnActivate), &e);
    gtk_menu_shell_append(GTK_MENU_SHELL(m.widget), item);
  }
  gtk_widget_show_all(m.widget);
}

}  // namespace

void device::PopupMenu(HWND window, const MenuEntry* entries, int count, int x, int y) {
  SDL_Window* sdl = real::WindowSdl(window);
  if (!sdl || !real::GtkStart()) return;
  Menu* m = MenuOf(window);
  for (Menu& free : menus)
    if (!m && !free.window) (m = &free)->window = window;
  if (!m) return;
  if (!m->anchor) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    m->anchor = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), info.info.x11.window);
    if (!m->anchor) return;
  }
  if (!m->widget || !Same(*m, entries, count)) Build(*m, entries, count);
  // GTK wants the event that opened the menu; it came through SDL, so we
  // stand one in for it: a button press on the window, now.
  GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
  trigger->button.window = GDK_WINDOW(g_object_ref(m->anchor));
  trigger->button.time = GDK_CURRENT_TIME;
  trigger->button.button = 3;
  trigger->button.x = x;
  trigger->button.y = y;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) gdk_event_set_device(trigger, pointer);
  GdkRectangle at{x, y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(m->widget), m->anchor, &at, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger);
  gdk_event_free(trigger);  // drops the window reference taken above
}

void real::SystemMenuForget(HWND window) {
  Menu* m = MenuOf(window);
  if (!m) return;
  DropWidget(*m);
  if (m->anchor) g_object_unref(m->anchor);
  *m = Menu{};
}
