#pragma once
// Delivers files dropped on the web view by another application to the page.
// WebKitGTK dispatches the page's drop event but gives it neither the files nor the
// uri-list, so the view's own drag data is kept here: the uri-list WebKit fetches
// when a drag enters, and the drop itself (seen through an emission hook, since
// WebKit's handler ends the signal). The named files are read off the UI thread and
// sent as one event; drags that start in this process are never read.
#include <gtk/gtk.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/event_sink.h"
#include "base/serial_worker.h"
#include "platform/file_drop.h"
#include "platform/linux/gobject_ptr.h"

namespace quorvel::platform::gtk {

// Local paths of the file: URIs in a uri-list; other addresses are left out.
std::vector<std::filesystem::path> local_paths_from_uris(const std::vector<std::string>& uris);

class FileDropTarget {
 public:
  FileDropTarget(GtkWidget* view, EventSink& events);
  ~FileDropTarget();
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

 private:
  static void on_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                               gpointer self);
  static gboolean on_drop_emitted(GSignalInvocationHint*, guint count, const GValue* values, gpointer self);
  void dropped(GdkDragContext* context, DropPoint at);

  GtkWidget* view_;  // owned by the window; this target goes first
  EventSink& events_;
  GObjectPtr<GdkDragContext> context_;  // the drag whose uri-list is kept
  std::vector<std::string> uris_;
  guint drop_signal_ = 0;
  gulong drop_hook_ = 0;
  gulong data_handler_ = 0;
  SerialWorker reader_;  // drops are read one at a time, in order; last, so it goes first
};

}  // namespace quorvel::platform::gtk
