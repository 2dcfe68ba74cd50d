#pragma once
// Resize borders for the frameless window. The web view fills the window, so its thin
// outer strips act as the frame a window manager would draw: the pointer shows the
// resize cursor there and a press starts the window manager's resize from that edge.
// Not while maximised or fullscreen, and never in the middle of a press the page owns.
#include <gtk/gtk.h>

#include <optional>

#include "platform/resize_edges.h"

namespace quorvel::platform::gtk {

class ResizeBorders {
 public:
  // Lives at least as long as the view: the handlers stay connected until it goes.
  ResizeBorders(GtkWindow* window, GtkWidget* view);
  ResizeBorders(const ResizeBorders&) = delete;
  ResizeBorders& operator=(const ResizeBorders&) = delete;

 private:
  static gboolean on_motion(GtkWidget* view, GdkEventMotion* event, gpointer self);
  static gboolean on_press(GtkWidget* view, GdkEventButton* event, gpointer self);
  std::optional<WindowEdge> edge_at(GtkWidget* view, double x, double y) const;
  void show_cursor(GtkWidget* view, std::optional<WindowEdge> edge);

  GtkWindow* window_;
  std::optional<WindowEdge> shown_;  // the edge whose cursor is up
};

}  // namespace quorvel::platform::gtk
