#include "real/real_internal.h"

#include <gtk/gtk.h>

#include "app/desktop/icons/program_icon.h"

void real::GtkProgramIdentity() {
  // WM_CLASS: GTK takes the instance from the program name and the class
  // from the program class.
  g_set_prgname(MOZERIA_APP_ID);
  gdk_set_program_class(MOZERIA_APP_ID);

  GdkPixbuf* icon = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kProgramIconSize, kProgramIconSize);
  if (!icon) return;
  guchar* rows = gdk_pixbuf_get_pixels(icon);
  const int stride = gdk_pixbuf_get_rowstride(icon);
  for (int y = 0; y < kProgramIconSize; ++y)
    for (int x = 0; x < kProgramIconSize; ++x) {
      const uint32_t p = kProgramIcon[y * kProgramIconSize + x];
      guchar* out = rows + y * stride + x * 4;
      out[0] = (guchar)(p >> 16);
      out[1] = (guchar)(p >> 8);
      out[2] = (guchar)p;
      out[3] = (guchar)(p >> 24);
    }
  gtk_window_set_default_icon(icon);
  g_object_unref(icon);
}
