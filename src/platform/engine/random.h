#pragma once

#include <cstdint>

namespace stunt {

// The engine's one seeded generator (xoshiro256**, seeded through splitmix64),
// with our own range mapping so a seed replays identically on every platform.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }

  void Seed(uint64_t seed);
  uint64_t Next();
  // Integers in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // Floats in [min, maxExclusive); returns min when the range is empty.
  float Range(float min, float maxExclusive);
  double Value01();  // [0, 1)

 private:
  uint64_t state_[4] = {};
};

}  // namespace stunt
