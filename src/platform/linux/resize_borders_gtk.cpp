/*
 * Makes the outer strips of the view work as resize handles. Both signal handlers ask edge_at
 * which edge is under the pointer; motion then updates the cursor through show_cursor, and a
 * primary press hands the drag to the window manager. Returning TRUE ends the event there, while
 * FALSE lets it go on to the page.
 */
#include "platform/linux/resize_borders_gtk.h"

namespace quorvel::platform::gtk {
namespace {

// Pairs the edge GTK needs to start a resize with the name GDK looks the cursor up by.
struct EdgeLook {
  GdkWindowEdge edge;
  const char* cursor;
};

EdgeLook look_of(WindowEdge edge) {
  switch (edge) {
    case WindowEdge::NorthWest:
      return {GDK_WINDOW_EDGE_NORTH_WEST, "nw-resize"};
    case WindowEdge::North:
      return {GDK_WINDOW_EDGE_NORTH, "n-resize"};
    case WindowEdge::NorthEast:
      return {GDK_WINDOW_EDGE_NORTH_EAST, "ne-resize"};
    case WindowEdge::West:
      return {GDK_WINDOW_EDGE_WEST, "w-resize"};
    case WindowEdge::East:
      return {GDK_WINDOW_EDGE_EAST, "e-resize"};
    case WindowEdge::SouthWest:
      return {GDK_WINDOW_EDGE_SOUTH_WEST, "sw-resize"};
    case WindowEdge::South:
      return {GDK_WINDOW_EDGE_SOUTH, "s-resize"};
    // Leaves the switch for the return below it, so that every path through the function yields a
    // value.
    case WindowEdge::SouthEast:
      break;
  }
  return {GDK_WINDOW_EDGE_SOUTH_EAST, "se-resize"};
}

constexpr auto kButtonsHeld = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;

}  // namespace

ResizeBorders::ResizeBorders(GtkWindow* window, GtkWidget* view) : window_(window) {
  // GDK delivers only the events a widget's mask asks for; plain motion is needed because the
  // cursor must change with no button held.
  gtk_widget_add_events(view, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
  // Connected before WebKit's own handlers run (they are the class handlers), so an
  // edge's events stop here and the page never sees them.
  g_signal_connect(view, "motion-notify-event", G_CALLBACK(&ResizeBorders::on_motion), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(&ResizeBorders::on_press), this);
}

std::optional<WindowEdge> ResizeBorders::edge_at(GtkWidget* view, double x, double y) const {
  GdkWindow* toplevel = gtk_widget_get_window(GTK_WIDGET(window_));
  // Before the window is realized it has no GdkWindow; the state then counts as empty and only the
  // resizable flag decides.
  const auto state = toplevel ? gdk_window_get_state(toplevel) : GdkWindowState{};
  if (!gtk_window_get_resizable(window_) || (state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)))
    return std::nullopt;
  // The size is read on each call, so the strips follow the view as it grows or shrinks.
  return resize_edge_at(x, y, gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view));
}

void ResizeBorders::show_cursor(GtkWidget* view, std::optional<WindowEdge> edge) {
  // While the pointer moves inside the page both values are empty, so this return keeps the motion
  // from overwriting the cursor the page has set.
  if (edge == shown_) return;
  shown_ = edge;
  GdkWindow* window = gtk_widget_get_window(view);
  if (!window) return;
  if (!edge) {
    // The page sets its own cursor again on the next motion it sees.
    gdk_window_set_cursor(window, nullptr);
    return;
  }
  GdkCursor* cursor = gdk_cursor_new_from_name(gdk_window_get_display(window), look_of(*edge).cursor);
  gdk_window_set_cursor(window, cursor);
  // The GdkWindow holds its own reference. A theme without that cursor name gives null, and the
  // window then shows its parent's cursor.
  if (cursor) g_object_unref(cursor);
}

gboolean ResizeBorders::on_motion(GtkWidget* view, GdkEventMotion* event, gpointer self) {
  auto* borders = static_cast<ResizeBorders*>(self);
  // Checked before the edge, so a drag that runs into a strip still reaches the page and the
  // cursor stays as it was.
  if (event->state & kButtonsHeld) return FALSE;  // a press the page owns, e.g. a text selection
  const auto edge = borders->edge_at(view, event->x, event->y);
  borders->show_cursor(view, edge);
  return edge ? TRUE : FALSE;
}

gboolean ResizeBorders::on_press(GtkWidget* view, GdkEventButton* event, gpointer self) {
  auto* borders = static_cast<ResizeBorders*>(self);
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  // Worked out afresh instead of taken from shown_, since a press need not follow a motion event.
  const auto edge = borders->edge_at(view, event->x, event->y);
  if (!edge) return FALSE;
  if (event->type == GDK_BUTTON_PRESS)  // a double click's second press starts nothing
    gtk_window_begin_resize_drag(borders->window_, look_of(*edge).edge, static_cast<gint>(event->button),
                                 static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
  // Covers the double-click events as well, so the page gets no part of a primary press on a
  // border.
  return TRUE;
}

}  // namespace quorvel::platform::gtk
