#pragma once

#include <string>

namespace stunt {

// The performance figures of one vehicle as the vehicle screen shows them;
// ratings run from 0 to 1.
struct VehicleInfo {
  float speed = 0.0f;
  float handling = 0.0f;
  float acceleration = 0.0f;
  float grip = 0.0f;
  std::string name;
};

}  // namespace stunt
