#include "platform/resize_edges.h"

namespace quorvel::platform {

std::optional<WindowEdge> resize_edge_at(double x, double y, int width, int height, ResizeBorder border) {
  if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
  // -1 near the start of an axis, 1 near its end, 0 between, for a given reach.
  const auto side = [](double at, int length, int reach) { return at < reach ? -1 : at >= length - reach ? 1 : 0; };
  const int on_vertical_side = side(x, width, border.thickness);
  const int on_horizontal_side = side(y, height, border.thickness);
  if (on_vertical_side == 0 && on_horizontal_side == 0) return std::nullopt;
  // On a side, its ends belong to the corners.
  const int column = on_horizontal_side != 0 ? side(x, width, border.corner_length) : on_vertical_side;
  const int row = on_vertical_side != 0 ? side(y, height, border.corner_length) : on_horizontal_side;
  constexpr std::optional<WindowEdge> kEdges[3][3] = {
      {WindowEdge::NorthWest, WindowEdge::North, WindowEdge::NorthEast},
      {WindowEdge::West, std::nullopt, WindowEdge::East},
      {WindowEdge::SouthWest, WindowEdge::South, WindowEdge::SouthEast},
  };
  return kEdges[row + 1][column + 1];
}

}  // namespace quorvel::platform
