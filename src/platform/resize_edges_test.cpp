#include "platform/resize_edges.h"

#include <gtest/gtest.h>

namespace quorvel::platform {
namespace {

TEST(ResizeEdges, ThinBordersGrabTheirEdgeAndCornersReachAlongTheSides) {
  using enum WindowEdge;
  struct Case {
    double x, y;
    std::optional<WindowEdge> edge;
  };
  // A 1300 × 820 window, 5 px borders, corners 16 px along each side.
  const Case cases[] = {
      {650, 410, std::nullopt},  // the page
      {5, 410, std::nullopt},    // just inside the left border
      {1294, 410, std::nullopt},
      {650, 5, std::nullopt},
      {650, 814, std::nullopt},
      {0, 410, West},
      {4.9, 410, West},
      {1295, 410, East},
      {1299, 410, East},
      {650, 0, North},
      {650, 4, North},
      {650, 815, South},
      {650, 819, South},
      {0, 0, NorthWest},
      {15, 2, NorthWest},  // on the top side, within the corner's reach
      {2, 15, NorthWest},
      {16, 2, North},
      {2, 16, West},
      {1299, 0, NorthEast},
      {1284, 3, NorthEast},
      {1283, 3, North},
      {1296, 15, NorthEast},
      {0, 819, SouthWest},
      {3, 804, SouthWest},
      {3, 803, West},
      {1299, 819, SouthEast},
      {1284, 817, SouthEast},
      {1296, 804, SouthEast},
      {1296, 803, East},
      {-1, 410, std::nullopt},  // outside the window
      {650, 820, std::nullopt},
      {1300, 0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(resize_edge_at(c.x, c.y, 1300, 820, {5, 16}), c.edge) << c.x << ", " << c.y;
}

}  // namespace
}  // namespace quorvel::platform
