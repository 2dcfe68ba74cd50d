#pragma once
// BT.601 limited range. The coefficients are multiples of 1/256, so the formulas are
// computed exactly in integers: Y = (66 R + 129 G + 25 B + 16 * 256) / 256, and for
// chroma, with R, G, B the sums of a 2 x 2 block, (c_r R + c_g G + c_b B + 128 * 1024)
// / 1024. For 8-bit inputs every result already lies in 16..240 and is positive, so
// clamping never bites and the shifts are exact truncations.
namespace quorvel::support {

inline constexpr int kYr = 66, kYg = 129, kYb = 25;    // 0.2578125, 0.50390625, 0.09765625
inline constexpr int kUr = -38, kUg = -74, kUb = 112;  // -0.1484375, -0.2890625, 0.4375
inline constexpr int kVr = 112, kVg = -94, kVb = -18;  // 0.4375, -0.3671875, -0.0703125
inline constexpr int kLumaOffset = 16 * 256;
inline constexpr int kChromaOffset = 128 * 1024;

}  // namespace quorvel::support
