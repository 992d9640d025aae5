#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <variant>

namespace stunt {

// The three kinds of value the store keeps. The variant index is the type tag
// written to the database, so the order is part of the file format.
using PrefValue = std::variant<std::int32_t, float, std::string>;

enum class PrefType : std::int32_t { Int = 0, Float = 1, String = 2 };

inline PrefType TypeOf(const PrefValue& value) { return static_cast<PrefType>(value.index()); }

// Floats compare by bits: a NaN written twice is unchanged, and 0.0 and -0.0
// are different values that must both reach the file.
inline bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

}  // namespace stunt
