// The format dialog over GTK 3. It runs on the thread that builds the capture
// graph, before the program opens any window of its own, and leaves no GTK
// window behind.
#include <gtk/gtk.h>

#include "real/real_internal.h"

namespace {

// A double click or Enter on a row answers the dialog as OK would, which ends gtk_dialog_run.
void OnRowActivated(GtkTreeView*, GtkTreePath*, GtkTreeViewColumn*, gpointer dialog) {
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
}

GtkWidget* ModeList(const std::vector<std::string>& lines, int preselected) {
  GtkListStore* store = gtk_list_store_new(1, G_TYPE_STRING);
  for (const std::string& line : lines) {
    GtkTreeIter it;
    gtk_list_store_append(store, &it);
    gtk_list_store_set(store, &it, 0, line.c_str(), -1);
  }
  GtkWidget* view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(store));
  // The view holds its own reference, so the store now lives as long as the view does.
  g_object_unref(store);
  gtk_tree_view_set_headers_visible(GTK_TREE_VIEW(view), FALSE);
  gtk_tree_view_set_enable_search(GTK_TREE_VIEW(view), FALSE);
  GtkCellRenderer* text = gtk_cell_renderer_text_new();
  gtk_tree_view_insert_column_with_attributes(GTK_TREE_VIEW(view), -1, "Format", text, "text", 0,
                                              nullptr);
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  // Browse mode keeps the user from clearing the selection, only moving it.
  gtk_tree_selection_set_mode(selection, GTK_SELECTION_BROWSE);
  // An index outside the list, such as -1, leaves the cursor unset. Otherwise setting the cursor
  // also selects the row, and the scroll brings it into view.
  if (preselected >= 0 && preselected < (int)lines.size()) {
    GtkTreePath* path = gtk_tree_path_new_from_indices(preselected, -1);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(view), path, nullptr, FALSE);
    gtk_tree_view_scroll_to_cell(GTK_TREE_VIEW(view), path, nullptr, FALSE, 0, 0);
    gtk_tree_path_free(path);
  }
  return view;
}

// The list is flat, so the first index of the row's path is its position in lines: the third row
// gives 2. The indices belong to the path and are read before it is freed. Without a selection the
// result is -1.
int SelectedRow(GtkWidget* view) {
  GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
  GtkTreeModel* model = nullptr;
  GtkTreeIter it;
  if (!gtk_tree_selection_get_selected(selection, &model, &it)) return -1;
  GtkTreePath* path = gtk_tree_model_get_path(model, &it);
  int row = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return row;
}

}  // namespace

// Returns an index into lines, or -1 when there is nothing to choose from, GTK does not start, or
// the user backs out. An empty list is turned away before GTK is started.
int device::FormatDialogRun(const std::vector<std::string>& lines, int preselected) {
  if (lines.empty() || !real::GtkStart()) return -1;

  GtkWidget* dialog = gtk_dialog_new_with_buttons(kFormatDialogTitle, nullptr, GTK_DIALOG_MODAL,
                                                  "_Cancel", GTK_RESPONSE_CANCEL, "_OK",
                                                  GTK_RESPONSE_OK, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_default_size(GTK_WINDOW(dialog), 460, 320);

  GtkWidget* box = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(box), 8);
  gtk_box_set_spacing(GTK_BOX(box), 6);
  GtkWidget* label = gtk_label_new_with_mnemonic("Choose the camera and its capture _format:");
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);

  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  // With no sideways scrolling the window has to be wide enough for the longest line; only a long
  // list scrolls.
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER,
                                 GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
  GtkWidget* view = ModeList(lines, preselected);
  gtk_container_add(GTK_CONTAINER(scroller), view);
  gtk_box_pack_start(GTK_BOX(box), scroller, TRUE, TRUE, 0);
  // Alt+F, from the underscore in the label, moves the focus to the list.
  gtk_label_set_mnemonic_widget(GTK_LABEL(label), view);
  g_signal_connect(view, "row-activated", G_CALLBACK(OnRowActivated), dialog);

  gtk_widget_show_all(dialog);
  gtk_widget_grab_focus(view);
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  // Cancel, Escape and closing the window all give another response and so -1. The row must be
  // read before the dialog is destroyed, since the view goes with it.
  int chosen = response == GTK_RESPONSE_OK ? SelectedRow(view) : -1;
  gtk_widget_destroy(dialog);
  // Let the window really go before the caller opens its own.
  while (gtk_events_pending()) gtk_main_iteration();
  return chosen;
}
