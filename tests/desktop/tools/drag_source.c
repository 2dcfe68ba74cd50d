/* A small GTK window that offers files for drag and drop, as a file manager would:
 * one text/uri-list of file: URIs. Desktop tests drag from it onto the app with xdotool.
 * Usage: quorvel_test_drag_source FILE... */
#include <gtk/gtk.h>

static void on_drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info,
                             guint time, gpointer uris) {
  (void)widget, (void)context, (void)info, (void)time;
  gtk_selection_data_set_uris(data, uris);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) {
    g_printerr("usage: %s FILE...\n", argv[0]);
    return 2;
  }
  gchar** uris = g_new0(gchar*, argc);
  for (int i = 1; i < argc; i++) {
    GError* error = NULL;
    gchar* absolute = g_canonicalize_filename(argv[i], NULL);
    uris[i - 1] = g_filename_to_uri(absolute, NULL, &error);
    g_free(absolute);
    if (!uris[i - 1]) {
      g_printerr("%s: %s\n", argv[i], error->message);
      return 2;
    }
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag source");
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 80);
  GtkWidget* label = gtk_button_new_with_label("files");
  GtkTargetEntry targets[] = {{"text/uri-list", 0, 0}};
  gtk_drag_source_set(label, GDK_BUTTON1_MASK, targets, 1, GDK_ACTION_COPY);
  g_signal_connect(label, "drag-data-get", G_CALLBACK(on_drag_data_get), uris);
  gtk_container_add(GTK_CONTAINER(window), label);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  g_strfreev(uris);
  return 0;
}
