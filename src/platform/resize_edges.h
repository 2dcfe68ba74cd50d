#pragma once
// The frameless window's resize borders: which edge or corner a point inside the
// window grabs. Corners reach further along the edges than the border is thick, so
// they are easy to hit.
#include <optional>

namespace quorvel::platform {

enum class WindowEdge { NorthWest, North, NorthEast, West, East, SouthWest, South, SouthEast };

struct ResizeBorder {
  int thickness = 5;       // pixels from each side
  int corner_length = 16;  // pixels along a side that belong to its corner
};

// The edge under (x, y), window coordinates; nothing for the inside or outside the window.
std::optional<WindowEdge> resize_edge_at(double x, double y, int width, int height, ResizeBorder border = {});

}  // namespace quorvel::platform
