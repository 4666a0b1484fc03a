// Our windows are X11 (SDL is held to its X11 driver), and a GTK window can
// only be placed over them from the same X display: with WAYLAND_DISPLAY set
// GTK would pick its Wayland backend, and a menu anchored on our X window
// then crashes. So GTK is held to X11 as well, whatever WAYLAND_DISPLAY and
// GDK_BACKEND say.
//
// GTK would also switch the process to the user's locale, after which Xlib
// writes our window titles in the locale's encoding ("UTF-8" instead of the
// standard STRING) and formatted numbers follow the locale. The program runs
// in the C locale throughout.
#include "real/real_internal.h"

#include <gtk/gtk.h>


namespace {
int state = 0;  // 0 not tried, 1 up, -1 failed
}  // namespace

bool real::GtkStart() {
  if (state) return state > 0;
  // GDK_BACKEND would choose among the allowed backends, and one naming only
  // others would leave GTK none: our choice stands alone. (Unsetting moves
  // the environment's entries in place and frees nothing, so a camera thread
  // reading the environment meanwhile reads no freed memory.)
  if (g_getenv("GDK_BACKEND")) g_unsetenv("GDK_BACKEND");
  gdk_set_allowed_backends("x11");
  gtk_disable_setlocale();
  state = gtk_init_check(nullptr, nullptr) ? 1 : -1;
  if (state < 0) return false;
  // GDK's X error handler would ignore every error on SDL's display too.
  real::KeepXErrorHandler();
  // The dialog, the menu and the error dialog show as windows of the program.
  real::GtkProgramIdentity();
  return true;
}

void real::GtkRunPending() {
  if (state <= 0) return;
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}
