/*
 * Three floats with the componentwise arithmetic, products and axis constants that transforms
 * build poses from. Apart from += and -=, operations leave their operands alone and return a new
 * value.
 */
#pragma once

#include <cmath>

namespace stunt {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float ax, float ay, float az = 0.0f) : x(ax), y(ay), z(az) {}

  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  // No check for zero: a caller that may divide by it tests first, as Normalized does.
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(const Vector3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(const Vector3& o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  // Exact, with no tolerance: 0 equals -0, and a vector holding NaN does not equal itself.
  constexpr bool operator==(const Vector3& o) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  Vector3 Normalized() const {
    const float len = Length();
    // (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). A length near zero, or NaN, fails the test
    // and gives the zero vector.
    return len > 1e-9f ? *this / len : Vector3{};
  }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: Cross(Right, Up) is Forward, and swapping the two negates it.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // t is not clamped: from 2 to 4, a t of 1.5 gives 5.
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Length(); }

  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
};

inline constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

}  // namespace stunt
