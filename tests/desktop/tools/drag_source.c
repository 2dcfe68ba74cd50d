/* A small GTK window that offers files for drag and drop, as a file manager would:
 * one text/uri-list of file: URIs. Desktop tests drag from it onto the app with xdotool.
 * While a drag runs it prints "accepted" when the window under the pointer has accepted
 * the drag and "refused" when it stops doing so: a drag released before it is accepted
 * is cancelled (GTK drops only on a target that said yes), so a test waits for it.
 * Usage: quorvel_test_drag_source FILE... */
#include <gtk/gtk.h>
#include <stdio.h>

static void on_drag_data_get(GtkWidget* widget, GdkDragContext* context, GtkSelectionData* data, guint info,
                             guint time, gpointer uris) {
  (void)widget, (void)context, (void)info, (void)time;
  gtk_selection_data_set_uris(data, uris);
}

static guint watch = 0;
static gboolean accepted = FALSE;

/* The target's answer reaches the source as the drag's selected action; GTK has no
 * signal for it on the source side, so it is read as often as the pointer could move. */
static gboolean report_status(gpointer context) {
  gboolean now = gdk_drag_context_get_selected_action(GDK_DRAG_CONTEXT(context)) != 0;
  if (now != accepted) {
    accepted = now;
    printf("%s\n", accepted ? "accepted" : "refused");
    fflush(stdout);
  }
  return G_SOURCE_CONTINUE;
}

static void on_drag_begin(GtkWidget* widget, GdkDragContext* context, gpointer unused) {
  (void)widget, (void)unused;
  accepted = FALSE;
  watch = g_timeout_add_full(G_PRIORITY_DEFAULT, 10, report_status, g_object_ref(context), g_object_unref);
}

static void on_drag_end(GtkWidget* widget, GdkDragContext* context, gpointer unused) {
  (void)widget, (void)context, (void)unused;
  if (watch) g_source_remove(watch);
  watch = 0;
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
  g_signal_connect(label, "drag-begin", G_CALLBACK(on_drag_begin), NULL);
  g_signal_connect(label, "drag-end", G_CALLBACK(on_drag_end), NULL);
  gtk_container_add(GTK_CONTAINER(window), label);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  g_strfreev(uris);
  return 0;
}
