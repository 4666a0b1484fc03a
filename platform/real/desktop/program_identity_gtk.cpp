// The program's class and icon for GTK's windows (the camera dialog, the
// menu, the fatal-error dialog), as SDL's get them.
#include "real/real_internal.h"

#include <gtk/gtk.h>

void real::GtkProgramIdentity() {
  const ProgramIdentity& program = TheProgramIdentity();
  // WM_CLASS: GTK takes the instance from the program name and the class
  // from the program class.
  if (program.applicationId) {
    g_set_prgname(program.applicationId);
    gdk_set_program_class(program.applicationId);
  }
  if (!program.icon) return;

  const int size = program.iconSize;
  GdkPixbuf* icon = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
  if (!icon) return;
  guchar* rows = gdk_pixbuf_get_pixels(icon);
  const int stride = gdk_pixbuf_get_rowstride(icon);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint32_t p = program.icon[(size_t)y * size + x];
      guchar* out = rows + (size_t)y * stride + (size_t)x * 4;
      out[0] = (guchar)(p >> 16);
      out[1] = (guchar)(p >> 8);
      out[2] = (guchar)p;
      out[3] = (guchar)(p >> 24);
    }
  gtk_window_set_default_icon(icon);
  g_object_unref(icon);
}
