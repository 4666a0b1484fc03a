// The system menu: the platform's own "Close" and whatever AppendMenuA adds,
// shown as a GTK 3 popup menu over the window (right-click, the Menu key or
// Shift+F10). Choosing an entry posts WM_SYSCOMMAND with its id.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <SDL_syswm.h>

#include <cstring>

#include "display_real.h"
#include "gtk_start.h"

namespace {

constexpr int kMaxMenus = 8;
constexpr int kMaxEntries = 16;
constexpr UINT kSeparator = 0x800;  // MF_SEPARATOR

struct Entry {
  UINT_PTR id;
  bool separator;
  char text[64];
};

struct Menu {
  HWND window;  // null: a free record
  int count;
  Entry entries[kMaxEntries];
  GtkWidget* widget;  // built at the first popup after a change
  bool changed;
  GdkWindow* anchor;  // the window as GDK sees it
};

Menu menus[kMaxMenus];
int gtkState = 0;  // 0 not tried, 1 up, -1 failed

bool GtkReady() {
  if (gtkState == 0) gtkState = real::GtkStart() ? 1 : -1;
  return gtkState > 0;
}

Menu* MenuOf(HWND window) {
  for (Menu& m : menus)
    if (m.window && m.window == window) return &m;
  return nullptr;
}

Menu* FromHandle(HMENU handle) {
  for (Menu& m : menus)
    if (m.window && reinterpret_cast<HMENU>(&m) == handle) return &m;
  return nullptr;
}

void OnActivate(GtkMenuItem*, gpointer data) {
  const Entry* e = static_cast<const Entry*>(data);
  for (Menu& m : menus)
    if (m.window && e >= m.entries && e < m.entries + m.count) {
      real::PostToWindow(m.window, WM_SYSCOMMAND, e->id, 0);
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

void Build(Menu& m) {
  DropWidget(m);
  m.widget = gtk_menu_new();
  g_object_ref_sink(m.widget);
  for (int i = 0; i < m.count; ++i) {
    Entry& e = m.entries[i];
    GtkWidget* item = e.separator ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(e.text);
    if (!e.separator) g_signal_connect(item, "activate", G_CALLBACK(OnActivate), &e);
    gtk_menu_shell_append(GTK_MENU_SHELL(m.widget), item);
  }
  gtk_widget_show_all(m.widget);
  m.changed = false;
}

}  // namespace

HMENU GetSystemMenu(HWND window, BOOL) {
  if (!real::WindowSdl(window)) return nullptr;
  if (Menu* m = MenuOf(window)) return reinterpret_cast<HMENU>(m);
  for (Menu& m : menus) {
    if (m.window) continue;
    m = Menu{};
    m.window = window;
    m.count = 1;
    m.entries[0].id = SC_CLOSE;
    std::strcpy(m.entries[0].text, "Close");
    m.changed = true;
    return reinterpret_cast<HMENU>(&m);
  }
  return nullptr;
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* m = FromHandle(handle);
  if (!m || m->count == kMaxEntries) return FALSE;
  Entry& e = m->entries[m->count];
  e = Entry{};
  e.id = id;
  e.separator = (flags & kSeparator) != 0;
  if (!e.separator) {
    if (!text || std::strlen(text) >= sizeof e.text) return FALSE;
    std::strcpy(e.text, text);
  }
  ++m->count;
  m->changed = true;
  return TRUE;
}

void real::SystemMenuPopup(HWND window, int x, int y) {
  Menu* m = MenuOf(window);
  SDL_Window* sdl = WindowSdl(window);
  if (!m || !sdl || !GtkReady()) return;
  if (!m->anchor) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11) return;
    m->anchor = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), info.info.x11.window);
    if (!m->anchor) return;
  }
  if (m->changed || !m->widget) Build(*m);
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

void real::SystemMenuPump() {
  if (gtkState <= 0) return;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

void real::SystemMenuForget(HWND window) {
  Menu* m = MenuOf(window);
  if (!m) return;
  DropWidget(*m);
  if (m->anchor) g_object_unref(m->anchor);
  *m = Menu{};
}
