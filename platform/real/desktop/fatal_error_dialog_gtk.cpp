// The fatal-error dialog over GTK 3, shown by the watcher after the program
// has ended: a message dialog with the line that ended the program as its
// text, the lines written before it below, and a Close button.
#include <gtk/gtk.h>

#include "real/real_internal.h"

namespace {

// Text that GTK can show: what the program wrote need not be UTF-8.
gchar* Valid(const std::string& text) { return g_utf8_make_valid(text.c_str(), (gssize)text.size()); }

}  // namespace

bool real::FatalErrorDialogRun(const char* title, const std::string& message, const std::string& details) {
  // On the X display our windows were on, with the program's class and icon,
  // so that it looks like the window that just vanished.
  if (!real::GtkStart()) return false;

  gchar* text = Valid(message.empty() ? std::string("Mozeria ended with an error.") : message);
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                                             "%s", text);
  g_free(text);
  if (!details.empty()) {
    // Said as what came before, so that an unrelated earlier line (a camera's,
    // say) does not read as the explanation of the error above it.
    gchar* more = Valid("Before that:\n" + details);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", more);
    g_free(more);
  }
  // The text can be selected and copied, into a bug report for example.
  GList* labels = gtk_container_get_children(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))));
  for (GList* l = labels; l; l = l->next)
    if (GTK_IS_LABEL(l->data)) gtk_label_set_selectable(GTK_LABEL(l->data), TRUE);
  g_list_free(labels);
  gtk_window_set_title(GTK_WINDOW(dialog), title);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  // The button has the focus, so Return, Space and Escape all close the
  // dialog, and the message is not shown selected.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE);
  if (GtkWidget* close = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_CLOSE))
    gtk_widget_grab_focus(close);

  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return true;
}
