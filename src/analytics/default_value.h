#pragma once

#include <string>

namespace stunt {

// One remote-configuration default as configured on the manager: the key, the
// default in text form, and how that text is read.
struct DefaultValue {
  enum class ValueType { String = 0, Bool = 1, Long = 2, Double = 3 };

  std::string Key;
  std::string Value;
  ValueType Type = ValueType::String;

  bool operator==(const DefaultValue&) const = default;
};

}  // namespace stunt
