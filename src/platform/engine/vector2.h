/*
 * Pair of floats, zero by default, with componentwise arithmetic and exact comparison, all usable
 * in constant expressions.
 */
#pragma once

namespace stunt {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;
  constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vector2& o) const = default;
};

}  // namespace stunt
