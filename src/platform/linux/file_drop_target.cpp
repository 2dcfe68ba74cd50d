#include "platform/linux/file_drop_target.h"

#include "platform/file_drop.h"

namespace quorvel::platform::gtk {

FileDropTarget::FileDropTarget(GtkWidget* view, EventSink& events)
    : view_(view), events_(events), drop_signal_(g_signal_lookup("drag-drop", GTK_TYPE_WIDGET)) {
  data_handler_ = g_signal_connect(view_, "drag-data-received", G_CALLBACK(&FileDropTarget::on_data_received), this);
  drop_hook_ = g_signal_add_emission_hook(drop_signal_, 0, &FileDropTarget::on_drop_emitted, this, nullptr);
}

FileDropTarget::~FileDropTarget() {
  g_signal_remove_emission_hook(drop_signal_, drop_hook_);
  g_signal_handler_disconnect(view_, data_handler_);
}

void FileDropTarget::on_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint,
                                      guint, gpointer self) {
  auto* target = static_cast<FileDropTarget*>(self);
  // A drag that starts in this process carries what the page put into it; a path
  // there would let the page read any file.
  if (gtk_drag_get_source_widget(context)) return;
  if (gtk_selection_data_get_target(data) != gdk_atom_intern_static_string("text/uri-list")) return;
  gchar** uris = gtk_selection_data_get_uris(data);
  target->context_.reset(GDK_DRAG_CONTEXT(g_object_ref(context)));
  target->uris_.clear();
  for (gchar** uri = uris; uri && *uri; ++uri) target->uris_.emplace_back(*uri);
  g_strfreev(uris);
}

// drag-drop's values: the widget, the drag context, x and y in the widget, the time.
gboolean FileDropTarget::on_drop_emitted(GSignalInvocationHint*, guint count, const GValue* values, gpointer self) {
  auto* target = static_cast<FileDropTarget*>(self);
  if (count >= 4 && g_value_get_object(&values[0]) == target->view_)
    target->dropped(GDK_DRAG_CONTEXT(g_value_get_object(&values[1])),
                    DropPoint{g_value_get_int(&values[2]), g_value_get_int(&values[3])});
  return TRUE;  // stay installed
}

void FileDropTarget::dropped(GdkDragContext* context, DropPoint at) {
  if (!context_ || context_.get() != context) return;
  auto paths = local_paths_from_uris(uris_);
  context_.reset();
  uris_.clear();
  // Sent even when nothing could be read: the page holds its drop event until it hears.
  // With the point, as WebKit may accept the drag for itself before the page has seen it
  // and then dispatch no drop: the page delivers the files there instead.
  // Read on the reader's thread, never waited for here: a slow drop leaves the window free.
  reader_.post([this, paths = std::move(paths), at] {
    events_.emit(kFileDropEvent, file_drop_payload(read_dropped_files(paths), at));
  });
}

}  // namespace quorvel::platform::gtk
